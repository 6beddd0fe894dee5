#pragma once

#include <optional>
#include <string_view>

#include "values/length_units.h"

// The values of the command line and of the pole file, read as the
// interactive program reads a typed reply. A command line cannot ask again,
// so a value must be a plain number (and, for a length, one unit suffix):
// texts that the interactive entry would read only in part, such as "80yd"
// or "abc", are refused instead of being read as 80 or 0.
//
// A length is a number followed by at most one unit, m, cm, mm, ft (or f) or
// in, in any case. In meters (or without a unit) and in feet it is stored
// exactly as the interactive length entry stores the reply (feet through the
// single 0.3048, and the reply's number text), so that both programs give
// the same single for "80f" and "80ft". The interactive entry knows no other
// unit: a length in cm, mm or in is converted to meters exactly in the
// extended format (the number times 1/100, 1/1000 or 254/10000) and rounded
// once to single.

namespace quorvel {

// Blanks around the text are dropped; then an optional sign, digits with at
// most one point, and an optional exponent (E or D, a sign, digits).
[[nodiscard]] bool isPlainNumber(std::string_view text);

// The numeric reading of a plain number within the single range.
[[nodiscard]] std::optional<double> plainValue(std::string_view text);

// A length as the length entry reads a reply with the unit starting in
// meters ("80f" and "80ft" are feet, "24.38" and "24.38m" meters), stored in
// meters as the arm and height dialogues store it; "300cm", "3000mm" and
// "36in" as described above.
[[nodiscard]] std::optional<float> lengthMeters(std::string_view text);

// A coordinate as the coordinate dialogue reads a reply (the unit starting
// in meters): the length entry's number text plus 1E-05; for cm, mm and in,
// the exact meters plus the single 1E-05, rounded once.
[[nodiscard]] std::optional<float> coordinate(std::string_view text);

// Why a value text is refused as a number, or nothing when plainValue
// reads it: "is not a number" or "is beyond the single-precision range".
[[nodiscard]] std::optional<std::string_view> numberRefusal(std::string_view text);

// Why a length text is refused, or nothing when lengthMeters reads it:
// kNotALength or "is beyond the single-precision range".
inline constexpr std::string_view kNotALength =
    "is not a length (a number, optionally followed by m, cm, mm, ft or in)";
[[nodiscard]] std::optional<std::string_view> lengthRefusal(std::string_view text);

// A length text as typed: its number, read as a plain value, and the unit of
// its suffix (meters without one); nothing when lengthMeters refuses it.
[[nodiscard]] std::optional<TypedLength> typedLengthOf(std::string_view text);

// Whether a length text is a 0 with no unit: the one length whose unit
// cannot be told from its value, so it takes the unit of the lengths given
// beside it ("--at 75f,0" is in feet).
[[nodiscard]] bool isBareZero(std::string_view text);

// The number of a length text as typed, without its unit and the blanks
// around it ("28.1" of " 28.1 mm"); nothing when it is not a length.
[[nodiscard]] std::optional<std::string_view> lengthNumberText(std::string_view text);

// Whether a unit is one the interactive length entry knows: meters and feet.
[[nodiscard]] constexpr bool isReplyUnit(LengthUnit unit) {
  return unit == LengthUnit::Meters || unit == LengthUnit::Feet;
}

// The coordinate `coordinate` gives the text of `number` in `unit` (a
// finite number within the single range), worked out without the text.
[[nodiscard]] float coordinateOfNumber(double number, LengthUnit unit);

// The text without the blanks around it.
[[nodiscard]] std::string_view trimmed(std::string_view text);

}  // namespace quorvel
