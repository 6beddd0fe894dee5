#pragma once

#include <cstddef>
#include <string>

// The text of a double, whatever the locale, in the three forms the
// programs write besides the screens' number text (number_format):
// - for files, the shortest digits that read back as the same double;
// - for people, figures: fixed decimals while the figure is of a size to
//   read that way, exponent form beyond, so that no figure runs to dozens
//   of digits and every one fits its column; or significant digits;
// - for pictures, fixed decimals without the zeros that end them.
// Every form is std::to_chars' digits (the same as printf's), written
// through one helper.

namespace quorvel {

// The shortest decimal text that reads back as exactly `value` ("28.1",
// "1e-05", "-0.3048"); "nan", "inf" and "-inf" for the others. Zero is
// written "0", never "-0".
[[nodiscard]] std::string shortest(double value);

// The widest figure fixedOrExponent writes.
inline constexpr int kFigureWidth = 12;

// `value` with `decimals` decimals when that takes at most kFigureWidth
// characters, else in exponent form with four decimals ("1.2346e+38").
[[nodiscard]] std::string fixedOrExponent(double value, int decimals);

// Appends fixedOrExponent(value, decimals) to `text` (the same digits as
// printf's "%.*f" and "%.4e"); returns the characters appended.
std::size_t appendFixedOrExponent(std::string& text, double value, int decimals);

// Appends `value` with `digits` significant digits, as printf's "%.*g"
// writes it ("0.1", "-29.7", "1.23456789e+20", "nan").
void appendSignificant(std::string& text, double value, int digits);

// `value` with at most `places` decimals, a point as the separator, no
// trailing zeros after it (nor the point itself when none is left) and no
// "-0".
[[nodiscard]] std::string fixedText(double value, int places);

// printf into a std::string.
[[nodiscard]] std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quorvel
