#include "engine/line_constants.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {
namespace {

using Complex = std::complex<double>;

constexpr double kMetersPerMile = 1609.344;
constexpr double kFeetPerMeter = 1 / 0.3048;

// A 12.47 kV four-wire line: three phases of 336.4 kcmil ACSR on a
// crossarm and a 4/0 ACSR neutral grounded at every pole below them.
struct Wire {
  const char* name;
  double x;
  double y;
  double phaseDeg;
  double kv;
  double resistanceOhmMi;
  double gmrFt;
  double diameterIn;
};
constexpr std::array<Wire, 4> kDistribution{{
    {"a", -0.762, 8.534, 0, 12.47, 0.306, 0.0244, 0.721},
    {"b", 0.762, 8.534, -120, 12.47, 0.306, 0.0244, 0.721},
    {"c", 1.676, 8.534, 120, 12.47, 0.306, 0.0244, 0.721},
    {"n", 0.0, 7.315, 0, 0, 0.592, 0.00814, 0.563},
}};

std::vector<Conductor> distributionLine() {
  std::vector<Conductor> set;
  for (const Wire& w : kDistribution) {
    Conductor c;
    c.name = w.name;
    c.circuit = w.kv > 0 ? "feeder" : "";
    c.xM = w.x;
    c.yM = w.y;
    c.phaseDeg = w.phaseDeg;
    c.kvLineToLine = w.kv;
    c.resistanceOhmKm = w.resistanceOhmMi / (kMetersPerMile / 1000);
    c.gmrM = w.gmrFt / kFeetPerMeter;
    c.diameterM = w.diameterIn * 0.0254;
    set.push_back(c);
  }
  return set;
}

LineConstants constantsOf(const std::vector<Conductor>& set, EarthReturn earth = {}) {
  auto result = lineConstants(set, earth);
  if (const auto* problem = std::get_if<LineConstantsProblem>(&result)) {
    ADD_FAILURE() << problem->reason;
    return LineConstants{};
  }
  return std::get<LineConstants>(result);
}

// The modified Carson equations as they are written for 60 Hz and 100
// ohm-m in ohm/mile with lengths in feet:
//   z(i,i) = r(i) + 0.09530 + j 0.12134 (ln(1/GMR(i)) + 7.93402)
//   z(i,j) =        0.09530 + j 0.12134 (ln(1/D(i,j)) + 7.93402)
Complex carsonPerMile(double resistanceOhmMi, double lengthFt) {
  return {resistanceOhmMi + 0.09530, 0.12134 * (std::log(1 / lengthFt) + 7.93402)};
}

std::array<std::array<Complex, 4>, 4> distributionByHand() {
  std::array<std::array<Complex, 4>, 4> z{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      const Wire& a = kDistribution[i];
      const Wire& b = kDistribution[j];
      const double dFt = std::hypot(a.x - b.x, a.y - b.y) * kFeetPerMeter;
      z[i][j] = i == j ? carsonPerMile(a.resistanceOhmMi, a.gmrFt) : carsonPerMile(0, dFt);
    }
  }
  return z;
}

// Within the four to five figures the equations' constants are written to.
void expectNear(Complex got, Complex expected, double relative) {
  const double tolerance = relative * std::abs(expected);
  EXPECT_NEAR(got.real(), expected.real(), tolerance) << "got " << got << ", expected " << expected;
  EXPECT_NEAR(got.imag(), expected.imag(), tolerance) << "got " << got << ", expected " << expected;
}

// The neutral eliminated by hand: z(i,j) - z(i,n) z(n,j) / z(n,n), in
// ohm/mile against the engine's ohm/km.
TEST(LineConstants, TheDistributionLineAgreesWithTheModifiedCarsonEquations) {
  const LineConstants constants = constantsOf(distributionLine());
  ASSERT_EQ(constants.phases, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(constants.grounded, (std::vector<std::size_t>{3}));
  const auto z = distributionByHand();
  const double perMile = kMetersPerMile / 1000;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const Complex reduced = z[i][j] - z[i][3] * z[3][j] / z[3][3];
      expectNear(constants.zPhase(i, j) * perMile, reduced, 2e-4);
    }
  }
  // Its unreduced terms alike.
  const std::vector<Conductor> set = distributionLine();
  const std::vector<std::size_t> all{0, 1, 2, 3};
  const ComplexMatrix full = seriesImpedances(set, all, EarthReturn{});
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      expectNear(full(i, j) * perMile, z[i][j], 2e-4);
    }
  }
}

// The four-wire feeder that textbooks of distribution work by hand (phases
// at 0, 2.5 and 7 ft, 29 ft up, the neutral at 4 ft, 25 ft up, of the same
// wires), whose figures in ohm/mile are printed to four decimals: the
// phase matrix with the neutral eliminated, and its zero and positive
// sequence impedances.
TEST(LineConstants, TheTextbookFeederGivesItsPrintedFigures) {
  std::vector<Conductor> set = distributionLine();
  const double xFt[] = {0, 2.5, 7, 4};
  const double yFt[] = {29, 29, 29, 25};
  for (std::size_t i = 0; i < 4; ++i) {
    set[i].xM = xFt[i] / kFeetPerMeter;
    set[i].yM = yFt[i] / kFeetPerMeter;
  }
  const LineConstants constants = constantsOf(set);
  const Complex printed[3][3] = {{{0.4576, 1.0780}, {0.1560, 0.5017}, {0.1535, 0.3849}},
                                 {{0.1560, 0.5017}, {0.4666, 1.0482}, {0.1580, 0.4236}},
                                 {{0.1535, 0.3849}, {0.1580, 0.4236}, {0.4615, 1.0651}}};
  const double perMile = kMetersPerMile / 1000;
  // Half a unit of the fourth decimal, and the constants' own rounding.
  const double tolerance = 6e-5;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const Complex got = constants.zPhase(i, j) * perMile;
      EXPECT_NEAR(got.real(), printed[i][j].real(), tolerance) << i << "," << j;
      EXPECT_NEAR(got.imag(), printed[i][j].imag(), tolerance) << i << "," << j;
    }
  }
  ASSERT_EQ(constants.circuits.size(), 1U);
  const ComplexMatrix& sequence = constants.circuits[0].zSequence;
  EXPECT_NEAR(sequence(0, 0).real() * perMile, 0.7735, tolerance);
  EXPECT_NEAR(sequence(0, 0).imag() * perMile, 1.9373, tolerance);
  EXPECT_NEAR(sequence(1, 1).real() * perMile, 0.3061, tolerance);
  EXPECT_NEAR(sequence(1, 1).imag() * perMile, 0.6270, tolerance);
}

// The sequence matrix worked by hand: A^-1 Z A with a = e^(j 120 deg).
TEST(LineConstants, TheSequenceMatrixIsTheSymmetricalComponentsOfThePhaseMatrix) {
  const LineConstants constants = constantsOf(distributionLine());
  ASSERT_EQ(constants.circuits.size(), 1U);
  const ThreePhaseCircuit& circuit = constants.circuits[0];
  EXPECT_EQ(circuit.circuit, "feeder");
  EXPECT_EQ(circuit.abc, (std::array<std::size_t, 3>{0, 1, 2}));
  const Complex a = std::polar(1.0, 2 * std::numbers::pi / 3);
  const Complex matrixA[3][3] = {{1, 1, 1}, {1, a * a, a}, {1, a, a * a}};
  const Complex inverseA[3][3] = {{1, 1, 1}, {1, a, a * a}, {1, a * a, a}};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      Complex sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t m = 0; m < 3; ++m) {
          sum += inverseA[r][k] * constants.zPhase(k, m) * matrixA[m][c];
        }
      }
      expectNear(circuit.zSequence(r, c), sum / 3.0, 1e-12);
    }
  }
  // The figures engineers know such a line by: a positive sequence of
  // about 0.19 + j0.42 ohm/km, a zero sequence about three times its
  // reactance.
  EXPECT_NEAR(circuit.zSequence(1, 1).real(), 0.19, 0.02);
  EXPECT_NEAR(circuit.zSequence(1, 1).imag(), 0.42, 0.05);
  EXPECT_GT(circuit.zSequence(0, 0).imag(), 2.5 * circuit.zSequence(1, 1).imag());
}

// Three equal conductors at the corners of an equilateral triangle, with
// no neutral: equal self and equal mutual terms, so the sequence matrix is
// diagonal, Zs + 2 Zm, Zs - Zm, Zs - Zm.
TEST(LineConstants, ASymmetricLineHasADiagonalSequenceMatrix) {
  std::vector<Conductor> set = distributionLine();
  set.pop_back();
  const double side = 1.2;
  set[0].xM = 0;
  set[0].yM = 10 + side * std::sqrt(3.0) / 2;
  set[1].xM = -side / 2;
  set[1].yM = 10;
  set[2].xM = side / 2;
  set[2].yM = 10;
  const LineConstants constants = constantsOf(set);
  ASSERT_EQ(constants.circuits.size(), 1U);
  const ComplexMatrix& sequence = constants.circuits[0].zSequence;
  const Complex self = constants.zPhase(0, 0);
  const Complex mutual = constants.zPhase(0, 1);
  expectNear(sequence(0, 0), self + 2.0 * mutual, 1e-12);
  expectNear(sequence(1, 1), self - mutual, 1e-12);
  expectNear(sequence(2, 2), self - mutual, 1e-12);
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (r != c) {
        EXPECT_LT(std::abs(sequence(r, c)), 1e-12 * std::abs(self)) << r << "," << c;
      }
    }
  }
}

// The admittance from the potential coefficients worked by hand: P with
// the images, the neutral's row eliminated, the 3 x 3 inverted through its
// cofactors, Y = j w C.
TEST(LineConstants, TheAdmittanceIsTheInverseOfThePotentialCoefficients) {
  const std::vector<Conductor> set = distributionLine();
  const LineConstants constants = constantsOf(set);
  ASSERT_TRUE(constants.yPhase);
  const double factor = 1 / (2 * std::numbers::pi * 8.8541878188e-12);
  std::array<std::array<double, 4>, 4> p{};
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      const Conductor& a = set[i];
      const Conductor& b = set[j];
      p[i][j] = i == j ? factor * std::log(2 * a.yM / (a.diameterM / 2))
                       : factor * std::log(std::hypot(a.xM - b.xM, a.yM + b.yM) / std::hypot(a.xM - b.xM, a.yM - b.yM));
    }
  }
  std::array<std::array<double, 3>, 3> reduced{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      reduced[i][j] = p[i][j] - p[i][3] * p[3][j] / p[3][3];
    }
  }
  const auto cofactor = [&](std::size_t i, std::size_t j) {
    const std::size_t r0 = i == 0 ? 1 : 0;
    const std::size_t r1 = i == 2 ? 1 : 2;
    const std::size_t c0 = j == 0 ? 1 : 0;
    const std::size_t c1 = j == 2 ? 1 : 2;
    const double minor = reduced[r0][c0] * reduced[r1][c1] - reduced[r0][c1] * reduced[r1][c0];
    return (i + j) % 2 == 0 ? minor : -minor;
  };
  double determinant = 0;
  for (std::size_t j = 0; j < 3; ++j) {
    determinant += reduced[0][j] * cofactor(0, j);
  }
  const double omega = 2 * std::numbers::pi * 60;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const double capacitanceFPerKm = cofactor(j, i) / determinant * 1000;
      expectNear((*constants.yPhase)(i, j), Complex(0, omega * capacitanceFPerKm), 1e-10);
    }
  }
  // About 3.3 uS/km of a phase's own admittance, as such lines have.
  EXPECT_NEAR((*constants.yPhase)(0, 0).imag(), 3.3e-6, 0.5e-6);
}

// The inverse, by elimination with row exchanges, times the matrix is the
// identity (a matrix with a zero first pivot among them); the reduction of
// a 2 x 2 is m00 - m01 m10 / m11; a singular matrix has neither.
TEST(LineConstants, InversesAndReductionsOfSmallMatrices) {
  ComplexMatrix m(3);
  const Complex values[9] = {{0, 0}, {2, 1}, {1, 0}, {1, -1}, {3, 0}, {0, 2}, {4, 0}, {1, 1}, {0, 0}};
  std::copy(std::begin(values), std::end(values), m.values.begin());
  const std::optional<ComplexMatrix> inverted = inverse(m);
  ASSERT_TRUE(inverted);
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      Complex sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        sum += m(r, k) * (*inverted)(k, c);
      }
      EXPECT_LT(std::abs(sum - Complex(r == c ? 1 : 0)), 1e-14) << r << "," << c;
    }
  }
  ComplexMatrix two(2);
  two(0, 0) = {5, 1};
  two(0, 1) = {1, 2};
  two(1, 0) = {1, 2};
  two(1, 1) = {3, -1};
  const std::optional<ComplexMatrix> reduced = kronReduced(two, 1);
  ASSERT_TRUE(reduced);
  expectNear((*reduced)(0, 0), two(0, 0) - two(0, 1) * two(1, 0) / two(1, 1), 1e-15);
  ComplexMatrix singular(2);
  singular(0, 0) = 1;
  singular(0, 1) = 2;
  singular(1, 0) = 2;
  singular(1, 1) = 4;
  EXPECT_FALSE(inverse(singular));
  ComplexMatrix withZeroBlock(2);
  withZeroBlock(0, 0) = 1;
  EXPECT_FALSE(kronReduced(withZeroBlock, 1));
}

// Phases a, b, c by their angles, whatever order they are given in; a
// circuit otherwise spaced gets none.
TEST(LineConstants, PhasesAreOrderedByTheirAngles) {
  struct Case {
    std::array<double, 3> angles;
    std::optional<std::array<std::size_t, 3>> order;
  };
  const Case cases[] = {
      {{0, -120, 120}, std::array<std::size_t, 3>{0, 1, 2}},
      {{120, 0, -120}, std::array<std::size_t, 3>{1, 2, 0}},
      {{240, 120, 0}, std::array<std::size_t, 3>{2, 0, 1}},
      {{30, -90, 150}, std::array<std::size_t, 3>{0, 1, 2}},
      {{0, 120, -120}, std::array<std::size_t, 3>{0, 2, 1}},
      {{0, 0, 0}, std::nullopt},
      {{0, -120, 110}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(phaseOrder(c.angles), c.order) << c.angles[0] << " " << c.angles[1] << " " << c.angles[2];
  }
}

// A circuit of two phases and a three-phase circuit: the first is named
// as having no sequence quantities; the zero-sequence mutual of two
// circuits is a third of the sum of their nine mutual terms.
TEST(LineConstants, CircuitsWithoutThreePhasesAreNamedAndMutualsAreGiven) {
  std::vector<Conductor> set = distributionLine();
  std::vector<Conductor> second = distributionLine();
  for (Conductor& c : second) {
    c.xM += 6;
    c.circuit = c.kvLineToLine > 0 ? "other" : "";
    c.name += "2";
  }
  set.insert(set.end(), second.begin(), second.end());
  LineConstants constants = constantsOf(set);
  ASSERT_EQ(constants.circuits.size(), 2U);
  ASSERT_EQ(constants.mutuals.size(), 1U);
  Complex sum = 0;
  for (std::size_t i : constants.circuits[0].abc) {
    for (std::size_t j : constants.circuits[1].abc) {
      sum += constants.zPhase(i, j);
    }
  }
  expectNear(constants.mutuals[0].z, sum / 3.0, 1e-12);
  set[5].circuit = "feeder";  // b2 joins the first circuit: four phases there, two in the other
  constants = constantsOf(set);
  EXPECT_TRUE(constants.circuits.empty());
  ASSERT_EQ(constants.circuitsLeftOut.size(), 2U);
  EXPECT_EQ(constants.circuitsLeftOut[0].circuit, "feeder");
  EXPECT_EQ(constants.circuitsLeftOut[0].reason, "4 energised conductors, not three phases");
  EXPECT_EQ(constants.circuitsLeftOut[1].reason, "2 energised conductors, not three phases");
}

// A cable among the conductors: its admittance is its insulation's, so
// there is no admittance matrix; the impedances are given.
TEST(LineConstants, BelowTheGroundThereIsNoAdmittance) {
  std::vector<Conductor> set = distributionLine();
  set[3].yM = -1;
  const LineConstants constants = constantsOf(set);
  EXPECT_FALSE(constants.yPhase);
  EXPECT_EQ(constants.zPhase.order, 3U);
  EXPECT_TRUE(std::holds_alternative<LineConstantsProblem>(lineConstants({set.begin() + 3, set.end()}, {})));
}

// Three single-core cables in flat formation, their sheaths bonded at both
// ends: the sheaths are eliminated as grounded wires. Worked by hand: the
// cores' GMR terms, each sheath's tube at its mean radius r (its resistance
// and ln(De / r)), a sheath and its own core coupled at r, every other pair
// at the distance of their centres; Z(p,q) - Z(p,s) Z(s,s)^-1 Z(s,q) with
// the 3 x 3 block of the sheaths inverted through its cofactors. A sheath
// bonded at one point carries no current and is left out.
TEST(LineConstants, SheathsBondedAtBothEndsAreEliminated) {
  const double coreOhmKm = 0.0283;
  const double coreGmrM = 0.0142;
  const double sheathOhmKm = 0.12;
  const double sheathRadiusM = 0.04;
  const double xs[] = {-0.15, 0, 0.15};
  const double depth = -1.1;
  std::vector<Conductor> set;
  for (std::size_t k = 0; k < 3; ++k) {
    Conductor core;
    core.name = std::string(1, static_cast<char>('A' + k));
    core.circuit = "cable";
    core.xM = xs[k];
    core.yM = depth;
    core.phaseDeg = std::array<double, 3>{0, -120, 120}[k];
    core.kvLineToLine = 132;
    core.diameterM = 0.035;
    core.resistanceOhmKm = coreOhmKm;
    core.gmrM = coreGmrM;
    set.push_back(core);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    Conductor sheath;
    sheath.name = "S" + set[k].name;
    sheath.sheathOf = set[k].name;
    sheath.bonding = std::string(kBothEnds);
    sheath.xM = xs[k];
    sheath.yM = depth;
    sheath.diameterM = 2 * sheathRadiusM;
    sheath.resistanceOhmKm = sheathOhmKm;
    sheath.induced = true;
    set.push_back(sheath);
  }
  const double omega = 2 * std::numbers::pi * 60;
  const double earthR = omega * 4e-7 * std::numbers::pi / 8 * 1000;
  const double perLog = omega * 2e-7 * 1000;
  const double de = 2 * std::exp(0.5 - 0.57721566490153286) / std::sqrt(omega * 4e-7 * std::numbers::pi / 100);
  const auto at = [&](double d, double resistance) { return Complex(resistance + earthR, perLog * std::log(de / d)); };
  // Rows and columns: cores 0-2, sheaths 3-5.
  std::array<std::array<Complex, 6>, 6> z{};
  for (std::size_t i = 0; i < 6; ++i) {
    for (std::size_t j = 0; j < 6; ++j) {
      const double apart = std::abs(xs[i % 3] - xs[j % 3]);
      if (i == j) {
        z[i][j] = i < 3 ? at(coreGmrM, coreOhmKm) : at(sheathRadiusM, sheathOhmKm);
      } else {
        z[i][j] = i % 3 == j % 3 ? at(sheathRadiusM, 0) : at(apart, 0);
      }
    }
  }
  std::array<std::array<Complex, 3>, 3> sheaths{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      sheaths[i][j] = z[3 + i][3 + j];
    }
  }
  const auto cofactor = [&](std::size_t i, std::size_t j) {
    const std::size_t r0 = i == 0 ? 1 : 0;
    const std::size_t r1 = i == 2 ? 1 : 2;
    const std::size_t c0 = j == 0 ? 1 : 0;
    const std::size_t c1 = j == 2 ? 1 : 2;
    const Complex minor = sheaths[r0][c0] * sheaths[r1][c1] - sheaths[r0][c1] * sheaths[r1][c0];
    return (i + j) % 2 == 0 ? minor : -minor;
  };
  Complex determinant = 0;
  for (std::size_t j = 0; j < 3; ++j) {
    determinant += sheaths[0][j] * cofactor(0, j);
  }
  const LineConstants constants = constantsOf(set);
  ASSERT_EQ(constants.phases, (std::vector<std::size_t>{0, 1, 2}));
  ASSERT_EQ(constants.grounded, (std::vector<std::size_t>{3, 4, 5}));
  EXPECT_FALSE(constants.yPhase);
  for (std::size_t p = 0; p < 3; ++p) {
    for (std::size_t q = 0; q < 3; ++q) {
      Complex reduced = z[p][q];
      for (std::size_t s = 0; s < 3; ++s) {
        for (std::size_t t = 0; t < 3; ++t) {
          reduced -= z[p][3 + s] * (cofactor(t, s) / determinant) * z[3 + t][q];
        }
      }
      expectNear(constants.zPhase(p, q), reduced, 1e-10);
    }
  }
  // The sheaths' currents take much of the cores' earth return: the zero
  // sequence resistance well above the cores' own.
  EXPECT_GT(constants.circuits.at(0).zSequence(0, 0).real(), 3 * coreOhmKm);
  for (std::size_t k = 3; k < 6; ++k) {
    set[k].bonding = std::string(kSinglePoint);
    set[k].induced = false;
  }
  const LineConstants unbonded = constantsOf(set);
  EXPECT_TRUE(unbonded.grounded.empty());
  EXPECT_EQ(unbonded.leftOut, (std::vector<std::size_t>{3, 4, 5}));
  for (std::size_t p = 0; p < 3; ++p) {
    for (std::size_t q = 0; q < 3; ++q) {
      expectNear(unbonded.zPhase(p, q), z[p][q], 1e-12);
    }
  }
}

}  // namespace
}  // namespace quorvel
