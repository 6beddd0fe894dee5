/*
 * Feeds fieldEllipse one cycle sampled every 30 degrees and checks the RMS of the long and short
 * axes for a circle and for a straight line.
 */
#include "engine/ellipse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace quorvel {
namespace {

TEST(FieldEllipse, OfTwoEqualPerpendicularFieldsAQuarterCycleApartIsACircle) {
  std::array<float, kFieldSteps> x{};
  std::array<float, kFieldSteps> y{};
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    const double angle = static_cast<double>(k) * std::numbers::pi / 6;
    x[k] = static_cast<float>(3 * std::cos(angle));
    y[k] = static_cast<float>(3 * std::sin(angle));
  }
  const FieldEllipse e = fieldEllipse(x, y);
  // A crest of 3 in every direction gives an RMS of 3 / sqrt 2, about 2.121, on both axes.
  EXPECT_NEAR(e.maxMg, 3 / std::sqrt(2.0), 1E-6);
  EXPECT_NEAR(e.minMg, e.maxMg, 1E-6);
}

TEST(FieldEllipse, IgnoresAConstantPartOfTheSteps) {
  std::array<float, kFieldSteps> x{};
  std::array<float, kFieldSteps> y{};
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    // Y stays zero, so the short axis is 0. Counting the offset would give an RMS of sqrt(25 + 2),
    // about 5.2, instead of 1.414.
    x[k] = static_cast<float>(5 + 2 * std::sin(static_cast<double>(k) * std::numbers::pi / 6));
  }
  const FieldEllipse e = fieldEllipse(x, y);
  EXPECT_NEAR(e.maxMg, 2 / std::sqrt(2.0), 1E-6);
  EXPECT_NEAR(e.minMg, 0, 1E-6);
}

}  // namespace
}  // namespace quorvel
