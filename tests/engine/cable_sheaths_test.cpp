#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "engine/conductor.h"
#include "engine/induced_currents.h"
#include "engine/prepared_section.h"

namespace quorvel {
namespace {

using Complex = std::complex<double>;

// The earth-return impedances written out for the test, ohm/km: with
// w = 2 pi f, the earth's resistance w mu0 / 8, the reactance per natural
// log w mu0 / (2 pi) (both per metre, times 1000), and the depth of the
// return De = 2 e^(1/2 - Euler's gamma) / sqrt(w mu0 / rho).
struct ByHand {
  double rho = 100;
  double f = 60;

  [[nodiscard]] double omega() const { return 2 * std::numbers::pi * f; }
  [[nodiscard]] double mu0() const { return 4e-7 * std::numbers::pi; }
  [[nodiscard]] double earthR() const { return omega() * mu0() / 8 * 1000; }
  [[nodiscard]] double x() const { return omega() * 2e-7 * 1000; }
  [[nodiscard]] double depth() const {
    return 2 * std::exp(0.5 - 0.57721566490153286) / std::sqrt(omega() * mu0() / rho);
  }
  // Two conductors d apart, or a sheath and its own core (d its mean
  // radius), or a tube with itself (d its mean radius, plus its resistance).
  [[nodiscard]] Complex at(double d, double resistance = 0) const {
    return {resistance + earthR(), x() * std::log(depth() / d)};
  }
};

Complex det3(const std::array<std::array<Complex, 3>, 3>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The 3 x 3 system by Cramer's rule.
std::array<Complex, 3> cramer(const std::array<std::array<Complex, 3>, 3>& m, const std::array<Complex, 3>& v) {
  const Complex d = det3(m);
  std::array<Complex, 3> solution;
  for (std::size_t k = 0; k < 3; ++k) {
    auto replaced = m;
    for (std::size_t r = 0; r < 3; ++r) {
      replaced[r][k] = v[r];
    }
    solution[k] = det3(replaced) / d;
  }
  return solution;
}

Complex phasorOf(double amps, double degrees) { return std::polar(amps, degrees * std::numbers::pi / 180); }

constexpr double kAmps = 800;
constexpr double kCoreDiameterM = 0.035;
constexpr double kSheathDiameterM = 0.08;  // mean
constexpr double kSheathOhmKm = 0.12;
constexpr double kDepthM = -1.1;
constexpr std::array<double, 3> kDegrees{0, -120, 120};

struct Place {
  double x;
  double y;
};

// Three single-core cables at `places` (A, B, C), each with its sheath
// bonded as `bonding`; the cores first.
std::vector<Conductor> cables(const std::array<Place, 3>& places, std::string_view bonding) {
  std::vector<Conductor> set;
  for (std::size_t k = 0; k < 3; ++k) {
    Conductor core;
    core.name = std::string(1, static_cast<char>('A' + k));
    core.xM = places[k].x;
    core.yM = places[k].y;
    core.amps = kAmps;
    core.phaseDeg = kDegrees[k];
    core.kvLineToLine = 132;
    core.diameterM = kCoreDiameterM;
    set.push_back(core);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    Conductor sheath;
    sheath.name = "S" + set[k].name;
    sheath.sheathOf = set[k].name;
    sheath.bonding = std::string(bonding);
    sheath.xM = places[k].x;
    sheath.yM = places[k].y;
    sheath.diameterM = kSheathDiameterM;
    sheath.resistanceOhmKm = kSheathOhmKm;
    sheath.induced = bonding == kBothEnds;
    set.push_back(sheath);
  }
  return set;
}

constexpr std::array<Place, 3> kFlat{{{-0.15, kDepthM}, {0, kDepthM}, {0.15, kDepthM}}};
// An equilateral triangle of side 0.09 m, its base below.
constexpr double kSide = 0.09;
const std::array<Place, 3> kTrefoil{
    {{-kSide / 2, kDepthM - 0.05}, {kSide / 2, kDepthM - 0.05}, {0, kDepthM - 0.05 + kSide* std::sqrt(3.0) / 2}}};

double distance(const Place& a, const Place& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The sheaths bonded at both ends by hand: sheath i's voltage drop is
// zero, sum over j of Zss(i,j) Is(j) = - sum over j of Zsc(i,j) Ic(j),
// with Zss(i,i) the tube's (its resistance and mean radius), Zsc(i,i) the
// sheath and its own core at the mean radius, every other pair at the
// distance of their centres.
std::array<Complex, 3> sheathCurrentsByHand(const std::array<Place, 3>& places) {
  const ByHand hand;
  const double r = kSheathDiameterM / 2;
  std::array<std::array<Complex, 3>, 3> zss;
  std::array<Complex, 3> rhs{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const double d = i == j ? r : distance(places[i], places[j]);
      zss[i][j] = hand.at(d, i == j ? kSheathOhmKm : 0);
      rhs[i] -= hand.at(d) * phasorOf(kAmps, kDegrees[j]);
    }
  }
  return cramer(zss, rhs);
}

// The magnetic field's resultant at a point by Biot-Savart, 2 I / d mG
// for I amperes d metres away, each component's phasors summed.
double resultantByHand(const std::vector<std::pair<Place, Complex>>& currents, Place point) {
  Complex bx;
  Complex by;
  for (const auto& [place, current] : currents) {
    const double dx = point.x - place.x;
    const double dy = point.y - place.y;
    const double dSq = dx * dx + dy * dy;
    bx += 2.0 * current * (-dy) / dSq;
    by += 2.0 * current * dx / dSq;
  }
  return std::sqrt(std::norm(bx) + std::norm(by));
}

double resultantOf(const PreparedSection& section, Place point) {
  const SectionField field = section.at(point.x, point.y);
  return std::sqrt(std::norm(field.bx) + std::norm(field.by));
}

struct Formation {
  const char* name;
  std::array<Place, 3> places;
};

class BothEndsBonded : public ::testing::TestWithParam<Formation> {};

TEST_P(BothEndsBonded, SheathCurrentsAndTheFieldAgreeWithTheHandCalculation) {
  std::vector<Conductor> set = cables(GetParam().places, kBothEnds);
  ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{100, 60}));
  const std::array<Complex, 3> byHand = sheathCurrentsByHand(GetParam().places);
  std::vector<std::pair<Place, Complex>> currents;
  for (std::size_t k = 0; k < 3; ++k) {
    const Conductor& sheath = set[3 + k];
    EXPECT_NEAR(sheath.amps, std::abs(byHand[k]), 1e-9 * kAmps) << k;
    EXPECT_NEAR(sheath.phaseDeg, std::arg(byHand[k]) * 180 / std::numbers::pi, 1e-7) << k;
    // The loop carries a good part of its core's current, near opposite.
    EXPECT_GT(sheath.amps, 0.2 * kAmps) << k;
    currents.push_back({GetParam().places[k], phasorOf(kAmps, kDegrees[k])});
    currents.push_back({GetParam().places[k], byHand[k]});
  }
  const auto prepared = PreparedSection::prepare(set, 0.01);
  ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
  const auto& section = std::get<PreparedSection>(prepared);
  for (const Place point : {Place{0, 1}, Place{2, 1}, Place{-5, 0.5}}) {
    const double hand = resultantByHand(currents, point);
    EXPECT_NEAR(resultantOf(section, point), hand, 1e-9 * hand) << point.x;
  }
  // The sheaths lower the field: without their currents it is higher.
  std::vector<Conductor> cores(set.begin(), set.begin() + 3);
  const auto bare = PreparedSection::prepare(cores, 0.01);
  EXPECT_LT(resultantOf(section, {0, 1}), 0.9 * resultantOf(std::get<PreparedSection>(bare), {0, 1}));
}

INSTANTIATE_TEST_SUITE_P(CableSheaths, BothEndsBonded,
                         ::testing::Values(Formation{"flat", kFlat}, Formation{"trefoil", kTrefoil}),
                         [](const ::testing::TestParamInfo<Formation>& info) { return std::string(info.param.name); });

// In trefoil the three distances are one, s, and the balanced currents
// give the closed form Is = - j Xm Ic / (Rs + j Xm), Xm = X ln(s / r):
// the earth's terms cancel.
TEST(BothEndsBonded, TrefoilByItsClosedForm) {
  std::vector<Conductor> set = cables(kTrefoil, kBothEnds);
  ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{100, 60}));
  const ByHand hand;
  const Complex xm(0, hand.x() * std::log(kSide / (kSheathDiameterM / 2)));
  for (std::size_t k = 0; k < 3; ++k) {
    const Complex expected = -xm * phasorOf(kAmps, kDegrees[k]) / (kSheathOhmKm + xm);
    EXPECT_NEAR(std::abs(phasorOf(set[3 + k].amps, set[3 + k].phaseDeg) - expected), 0, 1e-6 * kAmps) << k;
  }
}

// Bonded at one point (or cross-bonded) a sheath carries no current; the
// voltage along it per km is E = - sum over the cores of Zsc(i,j) Ic(j).
TEST(SinglePointBonded, NoCurrentAndTheStandingVoltageByHand) {
  for (const std::string_view bonding : {kSinglePoint, kCrossBonded}) {
    std::vector<Conductor> set = cables(kFlat, bonding);
    ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{100, 60}));
    const ByHand hand;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(set[3 + i].amps, 0);
      EXPECT_TRUE(carriesNoCurrent(set[3 + i]));
      Complex volts;
      for (std::size_t j = 0; j < 3; ++j) {
        const double d = i == j ? kSheathDiameterM / 2 : distance(kFlat[i], kFlat[j]);
        volts -= hand.at(d) * phasorOf(kAmps, kDegrees[j]);
      }
      const Complex engine = inducedVoltagePerKm(set, 3 + i, EarthReturn{100, 60});
      EXPECT_NEAR(std::abs(engine - volts), 0, 1e-9 * std::abs(volts)) << i;
    }
    // The middle sheath: the outer two cancel but for their sum, -Ib, so
    // E = - j X Ib ln(s / r), some 63 V/km here.
    const Complex middle = inducedVoltagePerKm(set, 4, EarthReturn{100, 60});
    const Complex closed = -Complex(0, hand.x() * std::log(0.15 / (kSheathDiameterM / 2))) * phasorOf(kAmps, -120);
    EXPECT_NEAR(std::abs(middle - closed), 0, 1e-9 * std::abs(closed));
    EXPECT_GT(std::abs(middle), 50);
  }
}

// An open conductor takes the solved currents of grounded wires and
// sheaths into its voltage, as every other current.
TEST(OpenConductors, TakeTheInducedCurrentsIn) {
  std::vector<Conductor> set = cables(kFlat, kBothEnds);
  Conductor pipe;
  pipe.name = "pipe";
  pipe.xM = 3;
  pipe.yM = -1.5;
  pipe.diameterM = 0.3;
  pipe.open = true;
  set.push_back(pipe);
  ASSERT_TRUE(solveInducedCurrents(set, EarthReturn{100, 60}));
  const ByHand hand;
  Complex volts;
  for (std::size_t k = 0; k < 6; ++k) {
    volts -= hand.at(distance(kFlat[k % 3], {3, -1.5})) * phasorOf(set[k].amps, set[k].phaseDeg);
  }
  const Complex engine = inducedVoltagePerKm(set, 6, EarthReturn{100, 60});
  EXPECT_NEAR(std::abs(engine - volts), 0, 1e-9 * std::abs(volts));
  EXPECT_EQ(set[6].amps, 0);
}

// A sheath's own impedance is its tube's, its mutual with its core that at
// its mean radius, with any other conductor that of their centres.
TEST(TubeImpedance, IsThatOfItsMeanRadius) {
  const std::vector<Conductor> set = cables(kFlat, kBothEnds);
  const ByHand hand;
  const EarthReturn earth{100, 60};
  const std::vector<Complex> z = seriesImpedanceMatrix(set, earth);
  const double r = kSheathDiameterM / 2;
  EXPECT_NEAR(std::abs(z[3 * 6 + 3] - hand.at(r, kSheathOhmKm)), 0, 1e-12);
  EXPECT_NEAR(std::abs(z[3 * 6 + 0] - hand.at(r)), 0, 1e-12);
  EXPECT_NEAR(std::abs(z[0 * 6 + 3] - hand.at(r)), 0, 1e-12);
  EXPECT_NEAR(std::abs(z[3 * 6 + 1] - hand.at(0.15)), 0, 1e-12);
  EXPECT_NEAR(std::abs(z[5 * 6 + 3] - hand.at(0.3)), 0, 1e-12);
  EXPECT_NEAR(std::abs(tubeSelfImpedance(r, kSheathOhmKm, earth) - hand.at(r, kSheathOhmKm)), 0, 1e-12);
}

// A sheath and its core share a place and take part in no electric field;
// every other pair at one place is still refused.
TEST(CableSheaths, ASheathSharesItsCoresPlaceAlone) {
  std::vector<Conductor> set = cables(kFlat, kSinglePoint);
  const auto prepared = PreparedSection::prepare(set, 0.01);
  ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
  EXPECT_TRUE(std::get<PreparedSection>(prepared).charges().empty());
  set[4].sheathOf = "A";  // SB now names A, away from it
  set[4].xM = set[0].xM;
  const auto second = sectionProblem(set);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->kind, SectionProblem::Kind::SecondSheath);
  EXPECT_EQ(second->conductor, 4U);
  EXPECT_EQ(second->other, 3U);
}

}  // namespace
}  // namespace quorvel
