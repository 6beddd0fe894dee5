#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/length_units.h"

// A diameter too wide to be meant as typed: a number written in a smaller
// unit than it is read in, most often millimeters read as meters.

namespace quorvel {

// The largest diameter taken for one conductor (the thickest conductors
// strung are about 0.06 m across) and for the circle of a bundle (about
// 1.5 m for the widest).
inline constexpr double kLargestDiameterM = 0.2;
inline constexpr double kLargestBundleDiameterM = 5;

// Why the diameter `text`, read as `typed`, is refused when it is wider than
// `largest` meters: `"28.1" is 28.1 m, too wide for a conductor (at most
// 0.2 m): did you mean 28.1mm?`, offering the number in the first smaller
// unit that makes it plausible; `what` names the thing ("conductor",
// "bundle"). Nothing when it is not too wide.
[[nodiscard]] std::optional<std::string> diameterSlip(std::string_view text, const TypedLength& typed, double largest,
                                                      std::string_view what);

}  // namespace quorvel
