#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/picture_marks.h"
#include "pictures/value_grid.h"

// A grid of field values (mG) drawn as text for a terminal: each cell shows
// one point, or two points one above the other with the half blocks U+2580
// and U+2584 (upper in the foreground, lower in the background). When the
// grid is wider than the terminal, each cell shows the mean of a square
// block of points, as many across as fill the width. The colours step
// through the levels on the logarithmic scale, every level in a colour
// apart from its neighbours'; a point below the lowest level is left blank. Over the colours go
// the conductors, the ground line and the cells where the limit's contour
// passes; below the map a legend gives each colour's level in mG and µT.
//
// The text is UTF-8 with lines ending in '\n'; colours are SGR sequences,
// reset at the end of every line that has any.

namespace quorvel::pictures {

enum class ColourMode {
  colours256,  // the xterm 6x6x6 colour cube
  colours16,   // the basic colours, 8 of them in order of brightness
  plain,       // no colour: the shades " .:-=+*#%@"
};

struct HeatMapOptions {
  ColourMode mode = ColourMode::colours256;
  bool halfBlocks = true;       // two points per cell; in plain mode, their mean
  int width = 80;               // terminal columns the map and legend must fit
  std::vector<double> levels;   // in valueUnit; empty for the 1-2-5 series spanning the data
  std::optional<double> limit;  // in valueUnit
  std::vector<ConductorMark> conductors;
  LengthUnit unit;
  ValueUnit valueUnit;  // of the values, the levels and the limit
  // A grid in plan (x and y, at one height above the ground): no ground
  // line, and the axes named x and y.
  bool plan = false;
};

[[nodiscard]] std::string heatMap(const ValueGrid& grid, const HeatMapOptions& options);

// How many levels a mode can tell apart; more are thinned to every second,
// third, ... level.
[[nodiscard]] int distinctLevels(ColourMode mode);

}  // namespace quorvel::pictures
