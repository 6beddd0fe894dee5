#include "engine/catenary.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

// The dip at mid-span below the chord, over H / 2, of the catenary whose
// h = H / (2 a) this is, for a rise dz over the span; cosh h - 1 and
// (cosh h - 1) / sinh h written as 2 sinh^2(h/2) and tanh(h/2), which keep
// their digits for a small h.
double dipOverHalfSpan(double h, double riseOverSpan) {
  const double halfSinh = std::sinh(h / 2);
  const double level = 2 * halfSinh * halfSinh / h;
  const double inclined = riseOverSpan * std::tanh(h / 2);
  return std::hypot(level, inclined);
}

// The h whose dip is `dipOverHalf` (sag over H / 2): doubled from a guess
// until it is enough, then halved to the last bit.
double solveHalfAngle(double dipOverHalf, double riseOverSpan) {
  double high = std::max(dipOverHalf, 1e-300);
  while (dipOverHalfSpan(high, riseOverSpan) < dipOverHalf) {
    high *= 2;
    if (!std::isfinite(high)) {
      return high;
    }
  }
  double low = 0;
  for (int i = 0; i < 2000; ++i) {
    const double middle = low + (high - low) / 2;
    if (middle <= low || middle >= high) {
      break;
    }
    (dipOverHalfSpan(middle, riseOverSpan) < dipOverHalf ? low : high) = middle;
  }
  return high;
}

}  // namespace

std::optional<Catenary> Catenary::through(const SpacePoint& from, const SpacePoint& to, double sagM) {
  const double dx = to.xM - from.xM;
  const double dy = to.yM - from.yM;
  const double horizontal = std::hypot(dx, dy);
  if (!(horizontal > 0) || !(sagM > 0) || !std::isfinite(horizontal)) {
    return std::nullopt;
  }
  const double rise = to.zM - from.zM;
  const double h = solveHalfAngle(sagM / (horizontal / 2), rise / horizontal);
  Catenary c;
  c.from_ = from;
  c.to_ = to;
  c.horizontalM_ = horizontal;
  c.directionX_ = dx / horizontal;
  c.directionY_ = dy / horizontal;
  c.parameterM_ = horizontal / (2 * h);
  c.vertexOffset_ = std::asinh(rise / (2 * c.parameterM_ * std::sinh(h)));
  c.midHeightM_ = (from.zM + to.zM) / 2 - sagM;
  if (!std::isfinite(c.parameterM_) || !std::isfinite(c.vertexOffset_) || !(c.parameterM_ > 0)) {
    return std::nullopt;
  }
  return c;
}

double Catenary::heightAt(double uM) const {
  // cosh v - cosh e as a product of sines, which keeps its digits when the
  // curve is nearly straight.
  const double v = argumentAt(uM);
  return midHeightM_ + 2 * parameterM_ * std::sinh((v + vertexOffset_) / 2) * std::sinh((v - vertexOffset_) / 2);
}

double Catenary::slopeAt(double uM) const { return std::sinh(argumentAt(uM)); }

SpacePoint Catenary::at(double uM) const {
  if (uM <= 0) {
    return from_;
  }
  if (uM >= horizontalM_) {
    return to_;
  }
  return {from_.xM + directionX_ * uM, from_.yM + directionY_ * uM, heightAt(uM)};
}

double Catenary::lowestM() const {
  // The vertex, at v = 0, where it lies within the span.
  const double vertexU = horizontalM_ / 2 - parameterM_ * vertexOffset_;
  if (vertexU > 0 && vertexU < horizontalM_) {
    return std::min({heightAt(vertexU), from_.zM, to_.zM});
  }
  return std::min(from_.zM, to_.zM);
}

double Catenary::arcLengthM() const {
  // sinh v1 - sinh v0 as a product, without the cancellation of a nearly
  // straight curve.
  const double first = argumentAt(0);
  const double last = argumentAt(horizontalM_);
  return 2 * parameterM_ * std::cosh((last + first) / 2) * std::sinh((last - first) / 2);
}

double Catenary::horizontalAtArc(double sM) const {
  const double v = std::asinh(std::sinh(argumentAt(0)) + sM / parameterM_);
  return (v - vertexOffset_) * parameterM_ + horizontalM_ / 2;
}

double Catenary::largestCurvature() const {
  const double first = argumentAt(0);
  const double last = argumentAt(horizontalM_);
  const double nearest = first <= 0 && last >= 0 ? 0 : std::min(std::fabs(first), std::fabs(last));
  const double c = std::cosh(nearest);
  return 1 / (parameterM_ * c * c);
}

}  // namespace quorvel
