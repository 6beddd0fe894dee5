#pragma once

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

// printf into a std::string.
[[nodiscard]] std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quorvel::profile
