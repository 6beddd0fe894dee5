#pragma once

#include <cmath>

// The closed forms of a straight, uniformly charged segment: its potential
// and its field at a point, per unit of line charge and over 1 / (4 pi eps0).
// A point is given by where its foot on the segment's axis lies: `t` along
// the axis from the segment's start, and `rho2`, the square of its distance
// from the axis. The forms are written so that no difference of nearly
// equal numbers is taken where the point is far along the axis.

namespace quorvel {

// s + sqrt(s^2 + rho2), without the cancellation of a large negative s.
[[nodiscard]] inline double axialLogArgument(double s, double rho2) {
  const double r = std::sqrt(s * s + rho2);
  return s >= 0 ? s + r : rho2 / (r - s);
}

// The potential of a segment of length `lengthM` at a point: the integral
// of 1 / distance along it, ln((s2 + R2) / (s1 + R1)), s1 and s2 the ends'
// places along the axis measured from the point's foot.
[[nodiscard]] inline double segmentPotential(double t, double rho2, double lengthM) {
  return std::log(axialLogArgument(lengthM - t, rho2) / axialLogArgument(-t, rho2));
}

// That of a segment running from its start to infinity, less that of the
// same segment at `imageT`, `imageRho2` (its image): each alone is
// infinite, their difference ln(g'(s1) / g(s1)) is not.
[[nodiscard]] inline double semiInfinitePotentialLessImage(double t, double rho2, double imageT, double imageRho2) {
  return std::log(axialLogArgument(-imageT, imageRho2) / axialLogArgument(-t, rho2));
}

// The field of a segment at a point: `across` times the point's offset
// from the axis (perpendicular to it, from the axis to the point) plus
// `along` times the axis's unit vector.
struct SegmentFieldTerms {
  double across = 0;
  double along = 0;
};

// For the segment from 0 to lengthM along the axis (s1 = -t, s2 = lengthM -
// t): across = (s2/R2 - s1/R1) / rho^2, along = 1/R2 - 1/R1.
[[nodiscard]] inline SegmentFieldTerms segmentField(double t, double rho2, double lengthM) {
  const double s1 = -t;
  const double s2 = lengthM - t;
  const double r1 = std::sqrt(s1 * s1 + rho2);
  const double r2 = std::sqrt(s2 * s2 + rho2);
  const double inverseProduct = 1 / (r1 * r2);
  const double sum = s1 + s2;
  // Both ends on one side of the foot: s2 R1 - s1 R2 = rho^2 L (s1 + s2) /
  // (s2 R1 + s1 R2), so rho^2 cancels exactly; else the plain form, where
  // rho is at least the distance to the segment.
  const double across =
      s1 * s2 > 0 ? lengthM * sum * inverseProduct / (s2 * r1 + s1 * r2) : (s2 * r1 - s1 * r2) * inverseProduct / rho2;
  const double along = -lengthM * sum * inverseProduct / (r1 + r2);
  return {across, along};
}

// For the segment from 0 to infinity along the axis: across = (1 -
// s1/R1) / rho^2, along = -1/R1.
[[nodiscard]] inline SegmentFieldTerms semiInfiniteField(double t, double rho2) {
  const double s1 = -t;
  const double r1 = std::sqrt(s1 * s1 + rho2);
  const double across = s1 >= 0 ? 1 / (r1 * (r1 + s1)) : (r1 - s1) / (r1 * rho2);
  return {across, -1 / r1};
}

}  // namespace quorvel
