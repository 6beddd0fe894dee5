#include "engine/induced_currents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace quorvel {
namespace {

using Complex = std::complex<double>;

// Carson's impedances worked the way his paper writes them, apart from the
// engine: each conductor and its image in the earth (heights h, image
// distances D'), with his corrections P = pi/8 and Q = -0.0386 +
// ln(2/k)/2, k = 4 pi sqrt(5) 1E-4 S sqrt(f/rho) for S = 2h or D', added as
// 4 w P 1E-4 and 4 w Q 1E-4 ohm/km.
struct CarsonByHand {
  double rho;
  double f;

  [[nodiscard]] double omega() const { return 2 * std::numbers::pi * f; }
  [[nodiscard]] Complex correction(double s) const {
    const double k = 4 * std::numbers::pi * std::sqrt(5.0) * 1e-4 * s * std::sqrt(f / rho);
    const double p = std::numbers::pi / 8;
    const double q = -0.0386 + std::log(2 / k) / 2;
    return {4 * omega() * p * 1e-4, 4 * omega() * q * 1e-4};
  }
  // ohm/km
  [[nodiscard]] Complex self(double resistance, double h, double gmr) const {
    return Complex(resistance, 2e-4 * omega() * std::log(2 * h / gmr)) + correction(2 * h);
  }
  [[nodiscard]] Complex mutual(double x1, double h1, double x2, double h2) const {
    const double d = std::hypot(x1 - x2, h1 - h2);
    const double image = std::hypot(x1 - x2, h1 + h2);
    return Complex(0, 2e-4 * omega() * std::log(image / d)) + correction(image);
  }
};

Conductor wire(double x, double y, double resistanceOhmKm, double gmrM) {
  Conductor c;
  c.xM = x;
  c.yM = y;
  c.diameterM = 0.0127;
  c.resistanceOhmKm = resistanceOhmKm;
  c.gmrM = gmrM;
  c.induced = true;
  return c;
}

Conductor phase(double x, double y, double amps, double degrees) {
  Conductor c;
  c.xM = x;
  c.yM = y;
  c.amps = amps;
  c.phaseDeg = degrees;
  c.kvLineToLine = 13.8;
  c.diameterM = 0.02;
  return c;
}

// The heights cancel in the first terms of the series, so the image
// distances of the paper's form and the return depth of the engine's give
// one impedance; the rounded -0.0386 leaves a few parts in a million.
TEST(CarsonImpedances, AgreeWithTheImageFormWorkedByHand) {
  for (const auto& [rho, f] : {std::pair{100.0, 60.0}, std::pair{10.0, 50.0}, std::pair{1000.0, 60.0}}) {
    const CarsonByHand hand{rho, f};
    const EarthReturn earth{rho, f};
    const Conductor sky = wire(3, 14, 0.5, 0.005);
    const Complex self = selfImpedance(sky, earth);
    const Complex selfByHand = hand.self(0.5, 14, 0.005);
    EXPECT_NEAR(self.real(), selfByHand.real(), 1e-12) << rho;
    EXPECT_NEAR(self.imag(), selfByHand.imag(), 1e-5 * selfByHand.imag()) << rho;
    const Complex mutual = mutualImpedance(5, earth);
    const Complex mutualByHand = hand.mutual(3, 14, 0, 10);
    EXPECT_NEAR(mutual.real(), mutualByHand.real(), 1e-12) << rho;
    EXPECT_NEAR(mutual.imag(), mutualByHand.imag(), 1e-5 * mutualByHand.imag()) << rho;
  }
}

// The modified Carson equations as published for 60 Hz and 100 ohm-m, in
// ohm/mile with distances in feet: z(i,i) = r + 0.09530 + j 0.12134
// (ln(1/GMR) + 7.93402), z(i,j) = 0.09530 + j 0.12134 (ln(1/D) + 7.93402).
TEST(CarsonImpedances, AgreeWithThePublishedModifiedEquations) {
  const double kmPerMile = 1.609344;
  const double feet = 0.3048;
  const double gmrFt = 0.0244;
  const double rOhmMile = 0.306;
  Conductor c = wire(0, 9, rOhmMile / kmPerMile, gmrFt * feet);
  const Complex self = selfImpedance(c, EarthReturn{100, 60}) * kmPerMile;
  EXPECT_NEAR(self.real(), rOhmMile + 0.09530, 1e-5);
  EXPECT_NEAR(self.imag(), 0.12134 * (std::log(1 / gmrFt) + 7.93402), 1e-4);
  const double dFt = 2.5;
  const Complex mutual = mutualImpedance(dFt * feet, EarthReturn{100, 60}) * kmPerMile;
  EXPECT_NEAR(mutual.real(), 0.09530, 1e-5);
  EXPECT_NEAR(mutual.imag(), 0.12134 * (std::log(1 / dFt) + 7.93402), 1e-4);
}

// One phase conductor and one grounded wire: the wire's voltage drop
// Z(g,g) I(g) + Z(g,p) I(p) is zero, so I(g) = -Z(g,p) I(p) / Z(g,g).
TEST(InducedCurrents, OneWireBesideOnePhaseByHand) {
  const CarsonByHand hand{100, 60};
  std::vector<Conductor> set{phase(0, 10, 100, 30), wire(3, 14, 0.5, 0.005)};
  ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{100, 60}));
  const Complex current =
      -hand.mutual(3, 14, 0, 10) * std::polar(100.0, std::numbers::pi / 6) / hand.self(0.5, 14, 0.005);
  EXPECT_NEAR(set[1].amps, std::abs(current), 1e-4 * std::abs(current));
  EXPECT_NEAR(set[1].phaseDeg, std::arg(current) * 180 / std::numbers::pi, 1e-3);
  EXPECT_EQ(set[0].amps, 100);  // the phase is left as given
  EXPECT_EQ(set[0].phaseDeg, 30);
}

// Two wires solved together: the 2 x 2 system by Cramer's rule, and the
// two wires of a symmetric line carrying mirrored currents.
TEST(InducedCurrents, TwoWiresAreSolvedTogether) {
  const EarthReturn earth{250, 50};
  const Conductor w1 = wire(-4, 20, 1.2, 0.004);
  const Conductor w2 = wire(4, 20, 1.2, 0.004);
  std::vector<Conductor> set{phase(-5, 12, 500, 0), phase(0, 12, 500, -120), phase(5, 12, 500, 120), w1, w2};
  ASSERT_TRUE(solveInducedCurrents(set, earth));
  const auto d = [&](std::size_t a, std::size_t b) { return std::hypot(set[a].xM - set[b].xM, set[a].yM - set[b].yM); };
  Complex v1;
  Complex v2;
  for (std::size_t p = 0; p < 3; ++p) {
    const Complex i = std::polar(set[p].amps, set[p].phaseDeg * std::numbers::pi / 180);
    v1 -= mutualImpedance(d(3, p), earth) * i;
    v2 -= mutualImpedance(d(4, p), earth) * i;
  }
  const Complex a = selfImpedance(w1, earth);
  const Complex b = mutualImpedance(8, earth);
  const Complex det = a * a - b * b;
  const Complex i1 = (v1 * a - b * v2) / det;
  const Complex i2 = (a * v2 - b * v1) / det;
  EXPECT_NEAR(set[3].amps, std::abs(i1), 1e-9 * std::abs(i1));
  EXPECT_NEAR(set[4].amps, std::abs(i2), 1e-9 * std::abs(i2));
  EXPECT_NEAR(set[3].phaseDeg, std::arg(i1) * 180 / std::numbers::pi, 1e-9);
  EXPECT_NEAR(set[4].phaseDeg, std::arg(i2) * 180 / std::numbers::pi, 1e-9);
  EXPECT_GT(set[3].amps, 1);
}

TEST(InducedCurrents, ASetWithoutGroundedWiresIsLeftAsItIs) {
  std::vector<Conductor> set{phase(-5, 12, 500, 0), phase(5, 12, 500, -120)};
  set[0].resistanceOhmKm = 0.1;
  set[0].gmrM = 0.008;
  const std::vector<Conductor> before = set;
  ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{}));
  EXPECT_FALSE(anyInduced(set));
  for (std::size_t i = 0; i < set.size(); ++i) {
    EXPECT_EQ(set[i].amps, before[i].amps);
    EXPECT_EQ(set[i].phaseDeg, before[i].phaseDeg);
  }
}

// A bundle's GMR: the n-th root of n gmr R^(n-1); its resistance is each
// subconductor's over n.
TEST(CarsonImpedances, ABundleByItsGeometricMeanRadius) {
  Conductor c = wire(0, 20, 0.2, 0.01);
  c.subconductors = 3;
  c.bundleDiameterM = 0.4;
  EXPECT_NEAR(bundleGmrM(c), std::cbrt(3 * 0.01 * 0.2 * 0.2), 1e-15);
  const EarthReturn earth{100, 60};
  Conductor single = wire(0, 20, 0.2 / 3, std::cbrt(3 * 0.01 * 0.2 * 0.2));
  EXPECT_NEAR(std::abs(selfImpedance(c, earth) - selfImpedance(single, earth)), 0, 1e-14);
}

}  // namespace
}  // namespace quorvel
