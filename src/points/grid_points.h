#pragma once

#include <cstddef>
#include <string>

#include "points/point_source.h"

// The grid of a cross-section map: "X1:X2:DX,Y1:Y2:DY", each axis three
// lengths in one unit (meters, or f for feet), from the first to the last by
// a positive step.

namespace quorvel::profile {

// The most points a grid drawn as a picture (--map, --svg) may have: the
// picture holds a value for each. Written as rows (--csv, the table) a grid
// may have up to kMostPoints.
inline constexpr std::size_t kMostGridPoints = 25000000;

// The points of --grid TEXT. Throws ProfileError naming --grid when the text
// is not two axes of three lengths, an axis mixes units, a step is not
// positive, a last length is below its first, a point is beyond the single
// range, or the grid would have more than kMostPoints.
[[nodiscard]] PointSource gridPoints(const std::string& text);

}  // namespace quorvel::profile
