// Arbitrary bytes as a pole file: the reader must end, and either refuse
// them in one printable line naming the file, or leave a table that the
// writer writes and the reader reads back to the same table, field for
// field. A refused phase check is one printable line too. Kept as it was
// read, the file is given back byte for byte when nothing changed, and with
// its first conductor's values moved it reads back to the moved table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_error.h"
#include "pole/pole_file_writer.h"
#include "values/escaped_text.h"

namespace {

using quorvel::ConductorTable;

ConductorTable defaults() {
  quorvel::LineModel line;
  line.loadDefaults();
  return line.table;
}

// A message a terminal prints as it stands, on one line: no control byte,
// valid UTF-8, no C1 control. escapedText changes nothing in such a text
// but its backslashes.
bool isOneLine(std::string_view message) {
  std::string withoutBackslashes;
  for (char c : message) {
    if (c != '\\') {
      withoutBackslashes += c;
    }
  }
  return !message.empty() && quorvel::escapedText(withoutBackslashes) == withoutBackslashes;
}

void check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

bool computed(int slot) { return slot == quorvel::kNeutralSlot || slot == quorvel::kUndergroundSlot; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ConductorTable table = defaults();
  std::istringstream in(text);
  quorvel::PoleFileLines lines;
  try {
    lines = quorvel::readPoleFile(in, "fuzz.pole", table);
  } catch (const quorvel::PoleError& refused) {
    const std::string_view message = refused.what();
    check(message.starts_with("fuzz.pole:") && isOneLine(message));
    return 0;
  }
  if (const std::optional<std::string> refusal = quorvel::phaseRefusal(table, lines)) {
    check(isOneLine(*refusal));
  }

  const std::string written = quorvel::poleFileText(table);
  ConductorTable back = defaults();
  std::istringstream again(written);
  try {
    (void)quorvel::readPoleFile(again, "written.pole", back);
  } catch (const quorvel::PoleError&) {
    __builtin_trap();  // the writer wrote what the reader refuses
  }
  const ConductorTable fresh = defaults();
  for (int slot = 1; slot <= quorvel::kSlotCount; ++slot) {
    const ConductorTable& carried = computed(slot) ? fresh : table;
    check(back[slot].phaseDeg == carried[slot].phaseDeg && back[slot].amps == carried[slot].amps);
    check(back[slot].armM == table[slot].armM && back[slot].heightM == table[slot].heightM);
  }

  std::istringstream keptIn(text);
  const quorvel::KeptPoleFile kept = quorvel::readKeptPoleFile(keptIn, "fuzz.pole", defaults());
  check(quorvel::keptPoleFileText(kept, kept.table) == kept.text);
  ConductorTable moved = kept.table;
  for (int slot = 1; slot <= quorvel::kSlotCount; ++slot) {
    if (!computed(slot)) {
      moved[slot].amps = 123.5F;
    }
    moved[slot].heightM = 7.25F;
  }
  std::istringstream movedIn(quorvel::keptPoleFileText(kept, moved));
  ConductorTable movedBack = defaults();
  try {
    (void)quorvel::readPoleFile(movedIn, "moved.pole", movedBack);
  } catch (const quorvel::PoleError&) {
    __builtin_trap();  // a kept file with values changed is refused
  }
  for (int slot = 1; slot <= quorvel::kSlotCount; ++slot) {
    check(movedBack[slot].heightM == 7.25F && (computed(slot) || movedBack[slot].amps == 123.5F));
  }
  return 0;
}
