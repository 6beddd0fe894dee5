/*
 * Keeps a span's two ends and, for a sag above 0, the catenary through them; points, radius and
 * length come from that curve where there is one, else from the straight line between the ends.
 */
#include "engine/span_shape.h"

#include <cmath>
#include <cstddef>

namespace quorvel {

SpanShape::SpanShape(const SpacePoint& from, const SpacePoint& to, double sagM)
    : from_(from), to_(to), curve_(sagM > 0 ? Catenary::through(from, to, sagM) : std::nullopt) {}

std::vector<SpacePoint> SpanShape::points(std::size_t pieces) const {
  std::vector<SpacePoint> points(pieces + 1);
  for (std::size_t k = 0; k <= pieces; ++k) {
    const double f = static_cast<double>(k) / static_cast<double>(pieces);
    if (curve_) {
      // Equal lengths along the curve, so that neighbours are alike.
      points[k] = curve_->at(curve_->horizontalAtArc(f * curve_->arcLengthM()));
    } else {
      points[k] = {from_.xM + f * (to_.xM - from_.xM), from_.yM + f * (to_.yM - from_.yM),
                   from_.zM + f * (to_.zM - from_.zM)};
    }
  }
  // Rounding in the steps above may miss the ends by a last digit, so both are set exactly.
  points.front() = from_;
  points.back() = to_;
  return points;
}

double SpanShape::tightestRadius() const {
  // A curvature of 0 also gives 0, not a division by zero.
  return curve_ && curve_->largestCurvature() > 0 ? 1 / curve_->largestCurvature() : 0;
}

double SpanShape::length() const {
  if (curve_) {
    return curve_->arcLengthM();
  }
  return std::sqrt(std::pow(to_.xM - from_.xM, 2) + std::pow(to_.yM - from_.yM, 2) + std::pow(to_.zM - from_.zM, 2));
}

}  // namespace quorvel
