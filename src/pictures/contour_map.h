#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/picture_marks.h"
#include "pictures/plan_map.h"
#include "pictures/value_grid.h"

// The contour map of a grid of field values over the cross-section: the
// region at or above each level filled in its colour of the logarithmic
// scale, from the lowest level up (below the lowest the map stays white),
// the iso-lines of the levels, the limit's contour drawn over them in a
// colour and width of its own and labelled where it has room, every
// conductor with its label (hollow when it carries nothing), the ground
// drawn as ground, axes in the chosen unit, a colour bar and a note of the
// direction the section is seen from. One meter is as long across as up, so
// a circle stays round, unless the heights are asked enlarged (a wide right
// of way), which the note below the map then says. A map in plan draws the
// paths, towers and footprints of plan_map instead of the cross-section's
// conductors and ground.

namespace quorvel::pictures {

struct GridPictureOptions {
  std::string title;            // the line above the map
  std::vector<double> levels;   // in valueUnit; empty for the 1-2-5 series spanning the data (spanningLevels)
  std::optional<double> limit;  // in valueUnit
  std::vector<ConductorMark> conductors;
  LengthUnit unit;
  ValueUnit valueUnit;           // of the values, the levels and the limit
  std::string viewNote;          // a line below the map on the direction it is seen from
  double width = 900;            // of the whole picture, pixels
  std::optional<double> height;  // of the whole picture; else as the map's proportions ask
  double verticalScale = 1;      // heights drawn this many times as long as distances across
  // A grid in plan (x east, y north) rather than across the line: no ground
  // line, the features drawn over the field, the north marked.
  std::optional<PlanFeatures> plan;
};

[[nodiscard]] Drawing contourMap(const ValueGrid& grid, const GridPictureOptions& options);

}  // namespace quorvel::pictures
