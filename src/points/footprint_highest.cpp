/*
 * Finds the highest value inside each footprint as points are handed in one by one. The
 * constructor prepares a box per footprint, and add uses it to pass over distant points before the
 * polygon test; bounds_, peaks_ and footprints_ share one index. The footprints are held as a
 * span, so the caller's array must outlive the object.
 */
#include "points/footprint_highest.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

FootprintHighest::FootprintHighest(std::span<const Footprint> footprints)
    : footprints_(footprints), peaks_(footprints.size()) {
  // Each footprint's box, a little wider than its corners so that a point
  // the polygon's test finds on an edge is not left out first.
  for (const Footprint& f : footprints) {
    Bounds b{f.corners[0].xM, f.corners[0].xM, f.corners[0].yM, f.corners[0].yM};
    for (const PlanPoint& c : f.corners) {
      b.left = std::min(b.left, c.xM);
      b.right = std::max(b.right, c.xM);
      b.bottom = std::min(b.bottom, c.yM);
      b.top = std::max(b.top, c.yM);
    }
    // A 20 by 10 footprint gets 2e-5 on each side; the 1.0 keeps a margin for a tiny one.
    const double margin = 1e-6 * std::max({b.right - b.left, b.top - b.bottom, 1.0});
    bounds_.push_back({b.left - margin, b.right + margin, b.bottom - margin, b.top + margin});
  }
}

void FootprintHighest::add(PlanPoint p, double value) {
  for (std::size_t k = 0; k < footprints_.size(); ++k) {
    const Bounds& b = bounds_[k];
    if (p.xM < b.left || p.xM > b.right || p.yM < b.bottom || p.yM > b.top ||
        !isWithinPolygon(footprints_[k].corners, p)) {
      continue;
    }
    FootprintPeak& peak = peaks_[k];
    // NaN is set aside first: stored as the first value, it would stay, as no later value compares
    // greater than it.
    if (std::isnan(value)) {
      ++peak.withoutValue;
      continue;
    }
    // The count, not the initial 0, marks the first value, so a footprint with just negative
    // values gets its true highest.
    if (peak.points == 0 || value > peak.value) {
      peak.value = value;
      peak.at = p;
    }
    ++peak.points;
  }
}

std::vector<PlanPoint> footprintEdgePoints(std::span<const Footprint> footprints, double spacing) {
  std::vector<PlanPoint> points;
  for (const Footprint& f : footprints) {
    const std::vector<PlanPoint> edge = edgeSamples(f.corners, spacing);
    points.insert(points.end(), edge.begin(), edge.end());
  }
  return points;
}

}  // namespace quorvel
