#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/picture_marks.h"
#include "pictures/value_grid.h"

// The picture of a grid of field values (mG) over the cross-section: the
// region at or above each level filled in its colour of the logarithmic
// scale, from the lowest level up (below the lowest the ground stays
// white), the iso-lines of the levels, the limit's contour drawn apart and
// labelled, the conductors, the ground line, axes in the chosen unit and a
// colour bar. One meter is as long across as up, so a circle stays round.

namespace quorvel::pictures {

struct GridPictureOptions {
  std::string title;            // the line above the map
  std::vector<double> levels;   // in valueUnit; empty for the 1-2-5 series spanning the data
  std::optional<double> limit;  // in valueUnit
  std::vector<ConductorMark> conductors;
  LengthUnit unit;
  ValueUnit valueUnit;  // of the values, the levels and the limit
  double width = 900;   // of the whole picture, pixels
};

[[nodiscard]] std::string gridSvg(const ValueGrid& grid, const GridPictureOptions& options);

}  // namespace quorvel::pictures
