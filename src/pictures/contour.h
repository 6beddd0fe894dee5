#pragma once

#include <memory>
#include <vector>

#include "pictures/value_grid.h"

// Marching squares over a ValueGrid. A point is inside a level when its
// value is at or above the level (NaN is never inside), so a level equal to
// a grid value passes through that point once, with no gap and no doubled
// point. Each crossing lies on a cell side, placed by linear interpolation
// between the side's two values (at the side's middle when one of them is
// infinite). A saddle cell (two opposite corners inside) is resolved by its
// centre value, the mean of its four corners: at or above the level, the two
// inside corners are joined through the centre.
//
// The lines run with the inside on their left (counter-clockwise around a
// region at or above the level, x to the right and y up).

namespace quorvel::pictures {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// A run of points; a closed one returns to its first point, which is not
// repeated at the end.
struct Polyline {
  std::vector<Point> points;
  bool closed = false;
  bool operator==(const Polyline&) const = default;
};

// Traces level after level of one grid with the same links between its
// cell sides, made once: a map of many levels over a large grid takes the
// memory of one level's links, not one per level.
class ContourTracer {
 public:
  explicit ContourTracer(const ValueGrid& grid);
  ContourTracer(const ContourTracer&) = delete;
  ContourTracer& operator=(const ContourTracer&) = delete;
  ~ContourTracer();

  // As the functions of the same names below.
  [[nodiscard]] std::vector<Polyline> isoLines(double level);
  [[nodiscard]] std::vector<Polyline> regionAtOrAbove(double level);

 private:
  class Cells;
  const ValueGrid& grid_;
  std::unique_ptr<Cells> cells_;  // none for a grid of fewer than two columns or rows
};

// The iso-lines of a level: closed loops inside the grid, and open lines that
// begin and end on the grid's edge. None when the level is outside the data.
[[nodiscard]] std::vector<Polyline> isoLines(const ValueGrid& grid, double level);

// The region at or above a level as closed polygons: the iso-lines, closed
// along the grid's edge where they leave it. Holes are polygons too, so the
// region is what an even-odd fill of all of them covers.
[[nodiscard]] std::vector<Polyline> regionAtOrAbove(const ValueGrid& grid, double level);

}  // namespace quorvel::pictures
