#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "values/length_units.h"

// A diameter too wide to be meant as typed: a number written in a smaller
// unit than it is read in, most often millimeters or inches read as
// meters; and one too thin to be a conductor at all.

namespace quorvel {

// The largest diameter taken for one conductor (the thickest conductors
// strung are about 0.06 m across) and for the circle of a bundle (about
// 1.5 m for the widest).
inline constexpr double kLargestDiameterM = 0.2;
inline constexpr double kLargestBundleDiameterM = 5;
// The thinnest diameter taken (a tenth of a millimeter: thinner is no
// conductor, and a denormal gives no field that can be worked out).
inline constexpr double kSmallestDiameterM = 1e-4;

// Why the diameter `text`, read as `typed`, is refused when it is wider than
// `largest` meters: `"1.196" is 1.196 m, too wide for a conductor (at most
// 0.2 m): did you mean 1.196in or 1.196mm?`, offering the number in every
// smaller unit that makes it plausible, the nearest to a usual size (an
// eighth of the largest) first; or when it is thinner than
// kSmallestDiameterM. `what` names the thing ("conductor", "bundle").
// Nothing when it is neither.
[[nodiscard]] std::optional<std::string> diameterSlip(std::string_view text, const TypedLength& typed, double largest,
                                                      std::string_view what);

}  // namespace quorvel
