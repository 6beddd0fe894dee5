/*
 * Reduces a field's phasor components to its RMS resultant and ellipse semi-axes. Both overloads
 * treat the real and imaginary parts as two vectors; the major axis comes first because the minor
 * is found by dividing by it.
 */
#include "engine/phasor_axes.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

PhasorAxes phasorAxes(std::complex<double> fx, std::complex<double> fy) {
  const double realSq = fx.real() * fx.real() + fy.real() * fy.real();
  const double imagSq = fx.imag() * fx.imag() + fy.imag() * fy.imag();
  const double sumSq = realSq + imagSq;
  const double normDifference = realSq - imagSq;
  const double inner = fx.real() * fx.imag() + fy.real() * fy.imag();
  // The difference of the squared semi-axes: fx = 3, fy = 4j gives |9 - 16| = 7, so major is
  // sqrt((25 + 7) / 2) = 4 and minor 12 / 4 = 3.
  const double spread = std::sqrt(normDifference * normDifference + 4 * inner * inner);
  const double major = std::sqrt((sumSq + spread) / 2);
  const double determinant = std::fabs(fx.real() * fy.imag() - fx.imag() * fy.real());
  // A zero field would give 0 / 0; the cap stops rounding from lifting minor above major when the
  // ellipse is nearly a circle.
  const double minor = major > 0 ? std::min(determinant / major, major) : 0;
  return {std::sqrt(sumSq), major, minor};
}

PhasorAxes phasorAxes(std::complex<double> fx, std::complex<double> fy, std::complex<double> fz) {
  const double realSq = fx.real() * fx.real() + fy.real() * fy.real() + fz.real() * fz.real();
  const double imagSq = fx.imag() * fx.imag() + fy.imag() * fy.imag() + fz.imag() * fz.imag();
  const double sumSq = realSq + imagSq;
  const double normDifference = realSq - imagSq;
  const double inner = fx.real() * fx.imag() + fy.real() * fy.imag() + fz.real() * fz.imag();
  const double spread = std::sqrt(normDifference * normDifference + 4 * inner * inner);
  const double major = std::sqrt((sumSq + spread) / 2);
  // With fz zero only crossZ remains, and its size is the determinant of the two-component form.
  const double crossX = fy.real() * fz.imag() - fz.real() * fy.imag();
  const double crossY = fz.real() * fx.imag() - fx.real() * fz.imag();
  const double crossZ = fx.real() * fy.imag() - fy.real() * fx.imag();
  const double cross = std::sqrt(crossX * crossX + crossY * crossY + crossZ * crossZ);
  const double minor = major > 0 ? std::min(cross / major, major) : 0;
  return {std::sqrt(sumSq), major, minor};
}

}  // namespace quorvel
