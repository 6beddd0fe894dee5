#include "engine/surface_gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "engine/prepared_section.h"

namespace quorvel {
namespace {

constexpr double kEps0 = 8.8541878188e-12;

// A single conductor, alone high above the ground, at `kv` line to line.
SurfaceGradient gradientOf(double heightM, double kv, double diameterM, int bundle, double bundleDiameterM) {
  Conductor c;
  c.yM = heightM;
  c.kvLineToLine = kv;
  c.diameterM = diameterM;
  c.subconductors = bundle;
  c.bundleDiameterM = bundleDiameterM;
  const std::vector<Conductor> set{c};
  const SectionPreparation prepared = PreparedSection::prepare(set, 0.01);
  const PreparedSection& section = std::get<PreparedSection>(prepared);
  return surfaceGradient(section.charges()[0].coulombsPerM, diameterM, bundle, bundleDiameterM);
}

// Its charge is 2 pi eps0 V / ln(2h/r), so the gradient q / (2 pi eps0 r)
// is V / (r ln(2h/r)), the same all round it.
TEST(SurfaceGradient, ALoneConductorHighUpByTheClosedForm) {
  const double h = 1000;
  const double r = 0.0141;
  const double volts = 100e3;
  const SurfaceGradient g = gradientOf(h, volts * std::sqrt(3.0) / 1000, 2 * r, 1, 0);
  const double q = 2 * std::numbers::pi * kEps0 * volts / std::log(2 * h / r);
  const double kvCm = q / (2 * std::numbers::pi * kEps0 * r) / 1e5;
  EXPECT_NEAR(g.averageKvCm, kvCm, 1e-9 * kvCm);
  EXPECT_NEAR(g.averageKvCm, volts / (r * 100 * std::log(2 * h / r)) / 1000, 1e-9 * kvCm);
  EXPECT_EQ(g.maxKvCm, g.averageKvCm);
}

// Markt-Mengele: the bundle's charge by its equivalent radius
// (n r R^(n-1))^(1/n); each subconductor's share q/n over 2 pi eps0 r on
// average, times 1 + (n-1) r / R at its outer side.
TEST(SurfaceGradient, ABundleByMarktMengele) {
  for (const int n : {2, 3, 4, 6}) {
    const double h = 1500;
    const double r = 0.01598;
    const double bigR = 0.3;
    const double volts = 500e3 / std::sqrt(3.0);
    const SurfaceGradient g = gradientOf(h, 500, 2 * r, n, 2 * bigR);
    const double equivalent = std::pow(n * r * std::pow(bigR, n - 1), 1.0 / n);
    const double q = 2 * std::numbers::pi * kEps0 * volts / std::log(2 * h / equivalent);
    const double average = q / n / (2 * std::numbers::pi * kEps0 * r) / 1e5;
    const double maximum = average * (1 + (n - 1) * r / bigR);
    EXPECT_NEAR(g.averageKvCm, average, 1e-9 * average) << n;
    EXPECT_NEAR(g.maxKvCm, maximum, 1e-9 * maximum) << n;
  }
}

}  // namespace
}  // namespace quorvel
