#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.h"

// How numbers are shown. Two layouts serve every screen:
// - the number text: a sign position (blank or "-"), at most 7 significant
//   digits, no zero before the point, plain or exponent form;
// - the number mask, "##.##" and the like: a fixed width with a given number
//   of decimal places, and a "%" overflow form for values too wide for it.

namespace quorvel {

// The text form of a single, e.g. " 120", "-.001", " 1.234568E+07".
// Infinities and NaN, which only an overflowing product can give, read
// " Inf", "-Inf" and " NaN".
[[nodiscard]] std::string numberText(float value);

// One value laid out through a number mask, e.g. "  0.50" through "###.##".
// Infinities and NaN give "%" and their number text, e.g. "% Inf".
[[nodiscard]] std::string maskedText(std::string_view mask, float value);

// Prints the number text and one blank as one item, then the ending.
void printNumber(Console& console, float value, Ending ending);

// Prints each value through the mask, one right after the other, where the
// cursor stands (no room test), then the ending (NoBreak or EndLine).
void printMasked(Console& console, std::string_view mask, std::initializer_list<float> values, Ending ending);

}  // namespace quorvel
