#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "values/plan_polygon.h"

// A footprint file: polygons in plan (a house, a school's yard, a fence
// line's field), one row per corner under a header row naming the columns:
//
//   name    the footprint's name, on each of its rows; required
//   x, y    the corner in plan; required
//
// A footprint's corners are its rows in order, together; the last is joined
// back to the first (a last row repeating the first corner is the same
// polygon). Lengths are meters unless the column's name ends in a unit
// (x_ft) or the cell carries one (12.5ft); the records are read as a
// section file's are (comments, quotes, semicolons with decimal commas).
// A footprint of fewer than three corners, with two consecutive corners at
// one place, without area or with edges that cross is refused, as is a
// name whose corners are not together.

namespace quorvel::section {

// The columns of a footprint file, in the order a header lists them.
struct FootprintColumn {
  std::string_view name;
  bool isLength;
  std::string_view meaning;
};
[[nodiscard]] const std::vector<FootprintColumn>& footprintColumns();

// Reads the footprints of a file's text, as named `fileName` in messages.
// Throws SectionError: "FILE:LINE: what is wrong".
[[nodiscard]] std::vector<Footprint> readFootprints(std::istream& in, const std::string& fileName);
[[nodiscard]] std::vector<Footprint> readFootprints(std::string_view text, const std::string& fileName);

}  // namespace quorvel::section
