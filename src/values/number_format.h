#pragma once

#include <string>
#include <string_view>

#include "model/precision.h"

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

// A product shown before it is stored: the number text of the single it
// stores as, or, when it lies beyond the single range, the same text in
// exponent form with at most 7 significant digits (" 1.115472E+39"), so that
// no screen shows an infinity for a value it was given.
[[nodiscard]] std::string numberText(Extended value);

// The same for a mask: the masked single, or "%" and the exponent form when
// the product lies beyond the single range ("%-6.5616E+38").
[[nodiscard]] std::string maskedText(std::string_view mask, Extended value);

}  // namespace quorvel
