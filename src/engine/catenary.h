#pragma once

#include <optional>

#include "engine/space_conductor.h"

// The curve a conductor hangs in between two attachments: a catenary in
// the vertical plane through both, with a given dip below the chord at the
// horizontal mid-point of the span. Level and inclined spans alike.
//
// Along the span's horizontal coordinate u (0 at the first end, H at the
// second) the height is z(u) = zm + a (cosh v(u) - cosh e), with
// v(u) = (u - H/2) / a + e: a is the catenary's parameter (the horizontal
// tension over the weight per metre), e places its vertex relative to the
// mid-point and zm is the height at mid-span. With h = H / (2 a), the two
// ends give sag = a cosh e (cosh h - 1) and dz = 2 a sinh e sinh h; the
// first grows with h for every dz, so h is found by bisection.

namespace quorvel {

class Catenary {
 public:
  // The curve from `from` to `to` dipping `sagM` (above 0) below the chord
  // at mid-span; none when the ends are one above the other (no plane) or
  // the values give no finite curve.
  [[nodiscard]] static std::optional<Catenary> through(const SpacePoint& from, const SpacePoint& to, double sagM);

  // The point at horizontal distance u from the first end.
  [[nodiscard]] SpacePoint at(double uM) const;

  // The height at horizontal distance u from the first end.
  [[nodiscard]] double heightAt(double uM) const;

  // The slope dz/du at horizontal distance u from the first end: sinh v.
  [[nodiscard]] double slopeAt(double uM) const;

  // The lowest height of the curve between the ends.
  [[nodiscard]] double lowestM() const;

  // The length along the curve from the first end to the second.
  [[nodiscard]] double arcLengthM() const;

  // The horizontal distance of the point at arc length s from the first end.
  [[nodiscard]] double horizontalAtArc(double sM) const;

  // The largest curvature of the curve between the ends (1/m): at the
  // vertex when it lies within the span, else at the end nearer to it.
  [[nodiscard]] double largestCurvature() const;

  // The horizontal length H of the span.
  [[nodiscard]] double horizontalM() const { return horizontalM_; }

  // The parameter a (m).
  [[nodiscard]] double parameterM() const { return parameterM_; }

 private:
  Catenary() = default;

  // v at horizontal distance u.
  [[nodiscard]] double argumentAt(double uM) const { return (uM - horizontalM_ / 2) / parameterM_ + vertexOffset_; }

  SpacePoint from_;
  SpacePoint to_;
  double horizontalM_ = 0;
  double directionX_ = 0;  // the unit horizontal direction from the first end
  double directionY_ = 0;
  double parameterM_ = 0;
  double vertexOffset_ = 0;  // e
  double midHeightM_ = 0;    // zm
};

}  // namespace quorvel
