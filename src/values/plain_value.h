#pragma once

#include <optional>
#include <string_view>

// The values of the command line and of the pole file, read as the
// interactive program reads a typed reply. A command line cannot ask again,
// so a value must be a plain number (and, for a length, one unit suffix):
// texts that the interactive entry would read only in part, such as "80ft"
// or "abc", are refused instead of being read as 80 or 0.

namespace quorvel {

// Blanks around the text are dropped; then an optional sign, digits with at
// most one point, and an optional exponent (E or D, a sign, digits).
[[nodiscard]] bool isPlainNumber(std::string_view text);

// The numeric reading of a plain number within the single range.
[[nodiscard]] std::optional<double> plainValue(std::string_view text);

// A length as the length entry reads a reply with the unit starting in
// meters ("80f" is feet, "24.38" and "24.38m" meters), stored in meters as
// the arm and height dialogues store it.
[[nodiscard]] std::optional<float> lengthMeters(std::string_view text);

// A coordinate as the coordinate dialogue reads a reply (the unit starting
// in meters): the length entry's number text plus 1E-05.
[[nodiscard]] std::optional<float> coordinate(std::string_view text);

// Why a value text is refused as a number, or nothing when plainValue
// reads it: "is not a number" or "is beyond the single-precision range".
[[nodiscard]] std::optional<std::string_view> numberRefusal(std::string_view text);

// Why a length text is refused, or nothing when lengthMeters reads it: "is
// not a length (a number, optionally followed by f or m)" or "is beyond the
// single-precision range".
[[nodiscard]] std::optional<std::string_view> lengthRefusal(std::string_view text);

// The unit suffix of a length text: 'f', 'm' or 0 for none.
[[nodiscard]] char unitSuffix(std::string_view text);

// The text without the blanks around it.
[[nodiscard]] std::string_view trimmed(std::string_view text);

}  // namespace quorvel
