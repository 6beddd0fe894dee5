// Arbitrary bytes as a section file: the reader must end, and either refuse
// them in one printable line naming the file and a line, or give conductors
// that the writer writes and the reader reads back to the same conductors,
// field for field, and that the engine prepares or refuses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/prepared_section.h"
#include "section/section_file.h"
#include "section/section_writer.h"
#include "values/escaped_text.h"

namespace {

void check(bool holds) {
  if (!holds) {
    __builtin_trap();
  }
}

// One line a terminal prints as it stands.
bool isOneLine(std::string_view message) {
  std::string withoutBackslashes;
  for (const char c : message) {
    if (c != '\\') {
      withoutBackslashes += c;
    }
  }
  return !message.empty() && quorvel::escapedText(withoutBackslashes) == withoutBackslashes;
}

bool same(const quorvel::Conductor& a, const quorvel::Conductor& b) {
  return a.name == b.name && a.circuit == b.circuit && a.xM == b.xM && a.yM == b.yM && a.amps == b.amps &&
         a.phaseDeg == b.phaseDeg && a.kvLineToLine == b.kvLineToLine && a.diameterM == b.diameterM &&
         a.subconductors == b.subconductors && a.bundleDiameterM == b.bundleDiameterM && a.shielded == b.shielded &&
         a.resistanceOhmKm == b.resistanceOhmKm && a.gmrM == b.gmrM && a.induced == b.induced &&
         a.currentPhaseDeg == b.currentPhaseDeg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quorvel::section::SectionFile file;
  try {
    file = quorvel::section::readSection(text, "f.csv");
  } catch (const quorvel::section::SectionError& refused) {
    const std::string_view message = refused.what();
    check(message.starts_with("f.csv:"));
    // Names and cells are quoted through escapedText, so the message is one
    // printable line.
    check(isOneLine(message));
    return 0;
  }
  const std::string written = quorvel::section::sectionText(file.conductors);
  const quorvel::section::SectionFile again = quorvel::section::readSection(written, "w.csv");
  check(again.conductors.size() == file.conductors.size());
  for (std::size_t i = 0; i < file.conductors.size(); ++i) {
    check(same(again.conductors[i], file.conductors[i]));
  }
  if (file.conductors.size() <= 50) {
    const quorvel::SectionPreparation prepared = quorvel::PreparedSection::prepare(file.conductors, 0.01);
    if (const auto* section = std::get_if<quorvel::PreparedSection>(&prepared)) {
      (void)section->at(0.5, 1);
    }
  }
  return 0;
}
