#pragma once

#include <string>
#include <string_view>

#include "model/line_model.h"

// How a typed length becomes meters, apart from any console: the length
// entry and the coordinate dialogue use these, and so does the profile
// program for the lengths and points on its command line.

namespace quorvel {

// The length entry's reading of a non-empty reply item: a last character f
// or F switches `unit` to feet, m or M to meters; the numeric reading is
// rounded to single, multiplied by 0.3048 (rounded again) when the unit is
// then feet, and given back as its number text, in meters.
[[nodiscard]] std::string lengthReplyText(std::string_view item, Unit& unit);

// The single-precision 1E-05 that keeps a typed coordinate off exactly zero.
inline constexpr float kPointOffset = 1E-05F;

// A coordinate of the observation point from the meter text the length
// entry returns: its numeric reading plus the single-precision 1E-05, added in
// double precision and rounded once to single, so no point is exactly 0.
[[nodiscard]] float coordinateFrom(std::string_view meterText);

}  // namespace quorvel
