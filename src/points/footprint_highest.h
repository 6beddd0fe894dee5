#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "values/plan_polygon.h"

// The highest value of a field within each footprint, and where: over the
// points handed in that lie inside a footprint or on its edges (a plan
// grid's, and the points along its edges that footprintEdgePoints gives,
// so that a footprint narrower than the grid's step is judged too). The
// first point of a highest value keeps it; a point without a value (NaN:
// inside a conductor) is counted apart.

namespace quorvel {

struct FootprintPeak {
  double value = 0;
  PlanPoint at;
  std::size_t points = 0;        // the points with a value within it
  std::size_t withoutValue = 0;  // within it but without a value
  [[nodiscard]] bool any() const { return points > 0; }
};

class FootprintHighest {
 public:
  explicit FootprintHighest(std::span<const Footprint> footprints);

  void add(PlanPoint p, double value);

  // One per footprint, in the order given.
  [[nodiscard]] const std::vector<FootprintPeak>& peaks() const { return peaks_; }

 private:
  struct Bounds {
    double left, right, bottom, top;
  };
  std::span<const Footprint> footprints_;
  std::vector<Bounds> bounds_;
  std::vector<FootprintPeak> peaks_;
};

// The points along every footprint's edges, `spacing` apart at most (the
// grid's finer step), in the order of the footprints.
[[nodiscard]] std::vector<PlanPoint> footprintEdgePoints(std::span<const Footprint> footprints, double spacing);

}  // namespace quorvel
