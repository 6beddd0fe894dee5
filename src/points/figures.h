#pragma once

#include <cstddef>
#include <string>

// Figures as the profile program writes them for people: fixed decimals
// while the figure is of a size to read that way, exponent form beyond, so
// that no figure runs to dozens of digits and every one fits its column.

namespace quorvel::profile {

// The widest figure fixedOrExponent writes.
inline constexpr int kFigureWidth = 12;

// `value` with `decimals` decimals when that takes at most kFigureWidth
// characters, else in exponent form with four decimals ("1.2346e+38").
[[nodiscard]] std::string fixedOrExponent(double value, int decimals);

// Appends fixedOrExponent(value, decimals) to `text`, written with
// std::to_chars (the same digits as printf's "%.*f" and "%.4e"); returns
// the characters appended.
std::size_t appendFixedOrExponent(std::string& text, double value, int decimals);

// Appends `value` with `digits` significant digits, as printf's "%.*g"
// writes it ("0.1", "-29.7", "1.23456789e+20", "nan").
void appendSignificant(std::string& text, double value, int digits);

// printf into a std::string.
[[nodiscard]] std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quorvel::profile
