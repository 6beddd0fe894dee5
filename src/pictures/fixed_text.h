#pragma once

#include <string>

// A number in fixed notation for a picture, whatever the locale.

namespace quorvel::pictures {

// `value` with at most `places` decimals, a point as the separator, no
// trailing zeros after it (nor the point itself when none is left) and no
// "-0".
[[nodiscard]] std::string fixedText(double value, int places);

}  // namespace quorvel::pictures
