#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/electric_slots.h"
#include "model/line_model.h"

// The pole the profile is computed for: the interactive program's default
// table, changed field by field as the ADJUST dialogues would change it.

namespace quorvel {

enum class SlotField { Phase, Amps, Arm, Height };

// "phase", "amps", "arm" or "height".
[[nodiscard]] std::optional<SlotField> slotFieldNamed(std::string_view name);
[[nodiscard]] std::string_view slotFieldName(SlotField field);

// Writes exactly one field of one slot (1 to 11) from a value text, stored
// as the dialogue for that field stores a reply: a phase as its reading (a
// distribution phase, slots 7 to 9, only in whole degrees, which the dialogue
// would get by cutting the fraction), a current as its reading, an arm or a
// height as a length in meters (see lengthMeters). Slots 10 and 11 take
// only an arm and a height. Throws PoleError with the reason (without the
// option or file name) when the value or the field is refused.
void setSlotField(ConductorTable& table, int slot, SlotField field, std::string_view value);

// The slot number of a text "1" to "11", or nothing.
[[nodiscard]] std::optional<int> slotNumber(std::string_view text);

// Why the phase dialogue would refuse the table's phases, or nothing when it
// would let all three groups go.
[[nodiscard]] std::optional<std::string> phaseRefusal(const ConductorTable& table);

// Where a pole file gave its conductors: the file's name as given and, for
// each slot, the line that gave it (0 when the file does not give it).
struct PoleFileLines {
  std::string name;
  std::array<int, kSlotCount + 1> ofSlot{};  // indexed by slot, 1 to 11
};

// The longest line a pole file may have, in bytes, without its line end.
inline constexpr std::size_t kLongestPoleFileLine = 4096;

// The byte-order mark a pole file may begin with, which is not read.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads a pole file into the table (see the README for the format). A
// UTF-8 byte-order mark at its start is skipped. Throws PoleError
// "NAME:LINE: reason" at the first bad line; a line longer than
// kLongestPoleFileLine is refused without reading the rest of it. What the
// file quotes in a message, and the name, is escaped (see escapedText).
// Returns the line of each slot given, for phaseRefusal below.
// The electric columns after HEIGHT are checked and not kept.
PoleFileLines readPoleFile(std::istream& in, std::string_view name, ConductorTable& table);

// The same, keeping the electric columns in `electric`.
PoleFileLines readPoleFile(std::istream& in, std::string_view name, ConductorTable& table, ElectricTable& electric);

// A pole file as it was read, kept so that a save can give it back with
// only the values that changed changed: every byte of it, the table it gave
// and where each value of its conductor lines stands in the text.
struct KeptPoleFile {
  // A value's place in `text`.
  struct Span {
    std::size_t begin = 0;
    std::size_t size = 0;
  };
  PoleFileLines lines;
  ConductorTable table;
  std::string text;
  // The electric columns it gave, on the typical values.
  ElectricTable electric = defaultElectricTable();
  // By slot, for the slots the file gives: PHASE, AMPS, ARM and HEIGHT.
  std::array<std::array<Span, 4>, kSlotCount + 1> values{};
};

// Reads a pole file as readPoleFile does, onto `start`, and keeps it.
[[nodiscard]] KeptPoleFile readKeptPoleFile(std::istream& in, std::string_view name, const ConductorTable& start);

// Why the phase dialogue would refuse a table read from a pole file, as
// "NAME:LINE: reason" with the line of the conductor at fault (in the
// refused group, the one whose phase the other two do not agree with), or
// the reason alone when the file gives no conductor of that group.
[[nodiscard]] std::optional<std::string> phaseRefusal(const ConductorTable& table, const PoleFileLines& file);

}  // namespace quorvel
