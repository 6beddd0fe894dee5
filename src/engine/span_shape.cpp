#include "engine/span_shape.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/catenary.h"

namespace quorvel {

namespace {

std::optional<Catenary> curveOf(const SpacePoint& from, const SpacePoint& to, double sagM) {
  return sagM > 0 ? Catenary::through(from, to, sagM) : std::nullopt;
}

}  // namespace

std::vector<SpacePoint> spanPoints(const SpacePoint& from, const SpacePoint& to, double sagM, std::size_t pieces) {
  std::vector<SpacePoint> points(pieces + 1);
  const std::optional<Catenary> curve = curveOf(from, to, sagM);
  for (std::size_t k = 0; k <= pieces; ++k) {
    const double f = static_cast<double>(k) / static_cast<double>(pieces);
    if (curve) {
      // Equal lengths along the curve, so that neighbours are alike.
      points[k] = curve->at(curve->horizontalAtArc(f * curve->arcLengthM()));
    } else {
      points[k] = {from.xM + f * (to.xM - from.xM), from.yM + f * (to.yM - from.yM), from.zM + f * (to.zM - from.zM)};
    }
  }
  points.front() = from;
  points.back() = to;
  return points;
}

double spanTightestRadius(const SpacePoint& from, const SpacePoint& to, double sagM) {
  const std::optional<Catenary> curve = curveOf(from, to, sagM);
  return curve && curve->largestCurvature() > 0 ? 1 / curve->largestCurvature() : 0;
}

double spanLength(const SpacePoint& from, const SpacePoint& to, double sagM) {
  if (const std::optional<Catenary> curve = curveOf(from, to, sagM)) {
    return curve->arcLengthM();
  }
  return std::sqrt(std::pow(to.xM - from.xM, 2) + std::pow(to.yM - from.yM, 2) + std::pow(to.zM - from.zM, 2));
}

}  // namespace quorvel
