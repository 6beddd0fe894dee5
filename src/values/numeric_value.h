#pragma once

#include <string_view>

namespace quorvel {

// The numeric reading of a reply: blanks anywhere are ignored, then the
// longest beginning that forms a decimal number (sign, digits with one point,
// an exponent with E or D) is read; the rest is ignored. No digits give 0.
// "&H1F" and "&O17" (or "&17") read as whole numbers in base 16 and base 8.
[[nodiscard]] double numericValue(std::string_view text);

}  // namespace quorvel
