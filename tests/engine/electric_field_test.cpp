/*
 * Checks the electric field of a pole's conductors against a closed form, independently worked-out
 * lines, symmetry and the refusals. Each test feeds a list of conductors through preparation,
 * which yields either a pole holding one charge per conductor that takes part or a problem naming
 * the conductor at fault. The prepared pole is then asked for the field at a point, and answers
 * with a field, with "below ground" or with the conductor the point lies in. Charges are checked
 * apart from fields, so a failure shows whether the system of charges or the field summed from
 * them went wrong.
 */
#include "engine/electric_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/electric_test_support.h"

namespace quorvel {
namespace {

using testing::fieldOrFail;
using testing::preparedOrFail;

// Tolerances are this fraction of a reference size, not absolute: charges are under a millionth of
// a coulomb per metre while fields are around a kV/m, so no single absolute bound would fit both.
constexpr double kRelative = 1E-12;

// --- One conductor over the ground against the closed form ----------------

struct LoneConductorCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores and
  // must be unique within its suite.
  std::string name;
  ElectricConductor conductor;
  double equivalentRadiusM;  // worked out by hand from the diameters
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures;
// without it the parameter would be shown as raw bytes.
void PrintTo(const LoneConductorCase& c, std::ostream* os) { *os << c.name; }

class LoneConductor : public ::testing::TestWithParam<LoneConductorCase> {};

// At ground level the charge q = 2 pi eps0 V / ln(2h / r) and its image give
// a vertical field of q h / (pi eps0 (x^2 + h^2)), pointing down for a
// positive charge, and no horizontal one.
TEST_P(LoneConductor, MatchesTheClosedFormAtGroundLevel) {
  const ElectricConductor& c = GetParam().conductor;
  const PreparedElectricPole pole = preparedOrFail(std::vector{c});
  // The voltage is given between lines, while a conductor's charge follows from its voltage to
  // ground, smaller by the square root of 3: 115 kV gives about 66.4 kV.
  const double volts = c.kvLineToLine * 1000 / std::sqrt(3.0);
  const std::complex<double> voltage = std::polar(volts, c.phaseDeg * std::numbers::pi / 180);
  const double twoPiEps0 = 2 * std::numbers::pi * kVacuumPermittivity;
  // For OneConductor 2h / r = 20 / 0.01405, about 1423, whose logarithm is 7.26, so q is about
  // 5.09E-7 C/m.
  const std::complex<double> q = twoPiEps0 * voltage / std::log(2 * c.heightM / GetParam().equivalentRadiusM);

  ASSERT_EQ(pole.charges().size(), 1U);
  EXPECT_EQ(pole.charges()[0].slot, c.slot);
  EXPECT_LT(std::abs(pole.charges()[0].coulombsPerM - q), kRelative * std::abs(q));

  // Offsets are taken from the conductor, not from the centre line, so the closed form holds
  // unchanged for a conductor on an arm. Both sides are probed.
  for (const double dx : {0.0, 1.5, 8.0, 25.0, -60.0}) {
    const double x = c.xM + dx;
    const ElectricField field = fieldOrFail(pole, x, 0);
    const double h = c.heightM;
    // Upwards counts as positive, hence the minus sign, and the division by 1000 turns V/m into
    // kV/m. Right below OneConductor this gives about 1.83 kV/m in size.
    const std::complex<double> vertical =
        -q * h / (std::numbers::pi * kVacuumPermittivity * (dx * dx + h * h)) / 1000.0;
    const double size = std::abs(vertical);
    EXPECT_LT(std::abs(field.verticalKvM - vertical), kRelative * size) << "x " << x;
    // The horizontal parts of the charge and its image cancel at ground level. What rounding
    // leaves has no size of its own to be measured against, so the vertical field serves as the
    // scale.
    EXPECT_LT(std::abs(field.horizontalKvM), kRelative * size) << "x " << x;
    EXPECT_NEAR(field.resultantKvM, size, kRelative * size) << "x " << x;
    EXPECT_NEAR(field.maxKvM, size, kRelative * size) << "x " << x;
    // With a single phase the field swings along one line, so its ellipse collapses and the
    // smallest value over a cycle is zero.
    EXPECT_NEAR(field.minKvM, 0, kRelative * size) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(ElectricField, LoneConductor,
                         ::testing::Values(
                             // r = 28.1 mm / 2.
                             LoneConductorCase{"OneConductor", {1, 0, 10, 0, 115, 0.0281, 1, 0}, 0.01405},
                             // Off the centre line, at a phase of 30 degrees.
                             LoneConductorCase{"AtAnArmAndAPhase", {7, -2.5, 8, 30, 12.47, 0.0183, 1, 0}, 0.00915},
                             // r = (4 x 0.015 x 0.225^3)^(1/4) for four 30 mm subconductors on a 450 mm circle.
                             LoneConductorCase{
                                 "FourConductorBundle", {4, 3, 20, 240, 345, 0.030, 4, 0.450}, 0.16168685038338790}),
                         [](const auto& info) { return info.param.name; });

// --- Lines worked out independently ----------------------------------------

struct ExpectedCharge {
  // Charges are matched by position as well as by slot, so a case must list them in the order the
  // prepared pole holds them.
  int slot;
  double real;
  double imaginary;
};

// Positions are in metres and fields in kV/m, as they are compared directly with the engine's
// values.
struct ExpectedPoint {
  double x, y, resultant, max, min;
};

struct IndependentCase {
  std::string name;
  std::vector<ElectricConductor> conductors;
  std::vector<ExpectedCharge> charges;
  std::vector<ExpectedPoint> points;
};

void PrintTo(const IndependentCase& c, std::ostream* os) { *os << c.name; }

const std::vector<IndependentCase>& independentCases() {
  // The included text is pasted inside these braces, so it must be a comma-separated list of
  // IndependentCase initializers. Being local to the function, the list is built on first use and
  // does not depend on the order in which globals are initialized.
  static const std::vector<IndependentCase> kCases = {
#include "engine/fixtures/electric_cases.inc"
  };
  return kCases;
}

class IndependentLine : public ::testing::TestWithParam<IndependentCase> {};

TEST_P(IndependentLine, ChargesMatch) {
  const IndependentCase& line = GetParam();
  const PreparedElectricPole pole = preparedOrFail(line.conductors);
  // Must stop the test on a mismatch, since the loop below indexes both lists by the same number.
  ASSERT_EQ(pole.charges().size(), line.charges.size());
  // The scale is the largest charge of the line. A real or imaginary part can be close to zero,
  // and a tolerance relative to that part itself would then demand more digits than rounding
  // leaves.
  double largest = 0;
  for (const ExpectedCharge& e : line.charges) {
    largest = std::max(largest, std::abs(std::complex<double>(e.real, e.imaginary)));
  }
  for (std::size_t i = 0; i < line.charges.size(); ++i) {
    const LineCharge& got = pole.charges()[i];
    EXPECT_EQ(got.slot, line.charges[i].slot);
    EXPECT_NEAR(got.coulombsPerM.real(), line.charges[i].real, kRelative * largest) << "slot " << got.slot;
    EXPECT_NEAR(got.coulombsPerM.imag(), line.charges[i].imaginary, kRelative * largest) << "slot " << got.slot;
  }
}

TEST_P(IndependentLine, FieldsMatch) {
  const IndependentCase& line = GetParam();
  const PreparedElectricPole pole = preparedOrFail(line.conductors);
  for (const ExpectedPoint& e : line.points) {
    const ElectricField field = fieldOrFail(pole, e.x, e.y);
    // The resultant scales all three checks because the minimum may be nearly zero, where a
    // tolerance relative to itself could not be met.
    const double tolerance = kRelative * e.resultant;
    EXPECT_NEAR(field.resultantKvM, e.resultant, tolerance) << "(" << e.x << ", " << e.y << ")";
    EXPECT_NEAR(field.maxKvM, e.max, tolerance) << "(" << e.x << ", " << e.y << ")";
    EXPECT_NEAR(field.minKvM, e.min, tolerance) << "(" << e.x << ", " << e.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(ElectricField, IndependentLine, ::testing::ValuesIn(independentCases()),
                         [](const auto& info) { return info.param.name; });

// --- Where there is no field to give ---------------------------------------

// An asymmetric pole: two circuits at different heights, a grounded wire
// and a bundle.
std::vector<ElectricConductor> unevenPole() {
  // The cases of InsideAConductor and the image point in BelowTheGroundThereIsNoField repeat
  // positions and sizes from this table; change them together. Slot 10 is the grounded wire,
  // marked by its zero voltage.
  return {
      {1, -2.4, 21.3, 120, 115, 0.0281, 1, 0}, {2, -2.4, 17.5, 0, 115, 0.0281, 2, 0.4},
      {4, 2.4, 19.0, 240, 115, 0.0281, 1, 0},  {7, -1.1, 9.1, 120, 12.47, 0.0183, 1, 0},
      {9, 1.1, 7.8, 240, 12.47, 0.0183, 1, 0}, {10, 0.6, 6.1, 0, 0, 0.0101, 1, 0},
  };
}

TEST(ElectricField, MirroredPoleGivesMirroredField) {
  std::vector<ElectricConductor> mirrored = unevenPole();
  // Only the positions change sign; slots, phases and voltages stay, so the mirrored pole must
  // give the same field at -x.
  for (ElectricConductor& c : mirrored) {
    c.xM = -c.xM;
  }
  const PreparedElectricPole pole = preparedOrFail(unevenPole());
  const PreparedElectricPole mirror = preparedOrFail(mirrored);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {3, 1}, {-12, 1}, {1.7, 12}, {30, 2}}) {
    const ElectricField field = fieldOrFail(pole, x, y);
    const ElectricField image = fieldOrFail(mirror, -x, y);
    const double tolerance = kRelative * field.resultantKvM;
    EXPECT_NEAR(image.resultantKvM, field.resultantKvM, tolerance) << "x " << x;
    EXPECT_NEAR(image.maxKvM, field.maxKvM, tolerance) << "x " << x;
    EXPECT_NEAR(image.minKvM, field.minKvM, tolerance) << "x " << x;
    // Mirroring turns the horizontal part round and leaves the vertical one, so the former is
    // compared by its sum and the latter by its difference.
    EXPECT_LT(std::abs(image.horizontalKvM + field.horizontalKvM), tolerance) << "x " << x;
    EXPECT_LT(std::abs(image.verticalKvM - field.verticalKvM), tolerance) << "x " << x;
    EXPECT_GT(field.resultantKvM, 0) << "x " << x;
  }
}

// Height 0 still counts as above the ground. A point at a conductor's image is answered as below
// ground, not as inside a conductor.
TEST(ElectricField, BelowTheGroundThereIsNoField) {
  const PreparedElectricPole pole = preparedOrFail(unevenPole());
  EXPECT_TRUE(std::holds_alternative<ElectricBelowGround>(pole.at(0, -0.01)));
  EXPECT_TRUE(std::holds_alternative<ElectricBelowGround>(pole.at(-2.4, -17.5)));  // at an image
  EXPECT_TRUE(std::holds_alternative<ElectricField>(pole.at(0, 0)));
}

// A bundle counts as solid out to its outer edge, the air between its subconductors included. For
// slot 2 the edge is at 0.4 / 2 + 0.01405 = 0.21405 m, so 0.214 is inside and 0.2141 outside; for
// slot 1, 0.014 and 0.0141 straddle 0.01405 in the same way.
struct InsideCase {
  std::string name;
  double x, y;
  int slot;  // 0: outside every conductor
};

void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

class InsideAConductor : public ::testing::TestWithParam<InsideCase> {};

TEST_P(InsideAConductor, NamesTheConductor) {
  const PreparedElectricPole pole = preparedOrFail(unevenPole());
  const ElectricPointField result = pole.at(GetParam().x, GetParam().y);
  if (GetParam().slot == 0) {
    EXPECT_TRUE(std::holds_alternative<ElectricField>(result));
  } else {
    const auto* inside = std::get_if<ElectricInsideConductor>(&result);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->slot, GetParam().slot);
  }
}

// Slot 1: radius 14.05 mm. Slot 2: a bundle of 0.2 m + 14.05 mm.
INSTANTIATE_TEST_SUITE_P(ElectricField, InsideAConductor,
                         ::testing::Values(InsideCase{"AtTheCentre", -2.4, 21.3, 1},
                                           InsideCase{"JustWithinTheRadius", -2.4 + 0.014, 21.3, 1},
                                           InsideCase{"JustOutsideTheRadius", -2.4, 21.3 - 0.0141, 0},
                                           InsideCase{"BetweenTheSubconductorsOfABundle", -2.4, 17.5, 2},
                                           InsideCase{"WithinTheOuterEdgeOfABundle", -2.4 + 0.214, 17.5, 2},
                                           InsideCase{"BeyondTheOuterEdgeOfABundle", -2.4, 17.5 + 0.2141, 0},
                                           InsideCase{"TheGroundedWire", 0.6, 6.1, 10}),
                         [](const auto& info) { return info.param.name; });

TEST(ElectricField, NoVoltageGivesNoField) {
  std::vector<ElectricConductor> dead = unevenPole();
  for (ElectricConductor& c : dead) {
    c.kvLineToLine = 0;
  }
  const PreparedElectricPole pole = preparedOrFail(dead);
  for (const LineCharge& q : pole.charges()) {
    // Compared exactly: a system whose voltages are all zero has the solution zero, with no
    // rounding to allow for.
    EXPECT_EQ(q.coulombsPerM, std::complex<double>(0, 0)) << "slot " << q.slot;
  }
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {5, 1}, {-2.4, 15}}) {
    const ElectricField field = fieldOrFail(pole, x, y);
    EXPECT_EQ(field.resultantKvM, 0) << "x " << x;
    EXPECT_EQ(field.maxKvM, 0) << "x " << x;
    EXPECT_EQ(field.minKvM, 0) << "x " << x;
  }
}

TEST(ElectricField, ConductorsAtOrBelowTheGroundTakeNoPart) {
  std::vector<ElectricConductor> withBuried = unevenPole();
  withBuried.push_back({11, 0, -0.6, 0, 115, 0, 1, 0});  // no diameter: never looked at
  // Height exactly 0 is left out too. A conductor whose centre is above the ground but whose
  // radius reaches it is refused instead, as the ReachesTheGround case shows.
  withBuried.push_back({3, 5, 0, 0, 115, 0.0281, 1, 0});
  const PreparedElectricPole pole = preparedOrFail(unevenPole());
  const PreparedElectricPole buried = preparedOrFail(withBuried);
  EXPECT_EQ(buried.charges().size(), pole.charges().size());
  const ElectricField field = fieldOrFail(pole, 5, 0);
  const ElectricField same = fieldOrFail(buried, 5, 0);
  // Exact equality is meant: the ignored conductors must not enter the system at all, so both
  // poles go through the same arithmetic.
  EXPECT_EQ(same.resultantKvM, field.resultantKvM);
  EXPECT_EQ(same.maxKvM, field.maxKvM);
}

// A grounded conductor keeps its place in the system: it takes a charge and
// changes the field.
TEST(ElectricField, AGroundedConductorTakesACharge) {
  const std::vector<ElectricConductor> phase{{1, 0, 10, 0, 115, 0.0281, 1, 0}};
  std::vector<ElectricConductor> withGround = phase;
  // Appended second, so its charge is found at index 1 below.
  withGround.push_back({10, 0, 14, 0, 0, 0.0101, 1, 0});
  const PreparedElectricPole grounded = preparedOrFail(withGround);
  ASSERT_EQ(grounded.charges().size(), 2U);
  // Opposite in sign to the phase's charge, which it pulls its field from.
  EXPECT_LT(grounded.charges()[1].coulombsPerM.real(), 0);
  EXPECT_LT(fieldOrFail(grounded, 0, 0).resultantKvM, fieldOrFail(preparedOrFail(phase), 0, 0).resultantKvM);
}

// --- Conductors that give no field ------------------------------------------

struct RefusalCase {
  std::string name;
  std::vector<ElectricConductor> conductors;
  ElectricPoleProblem::Kind kind;
  int slot;
  // 0 when the problem concerns one conductor alone; only an overlap names a second one.
  int otherSlot;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedPole : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPole, SaysWhy) {
  // Calls prepare directly, because here the problem is the wanted result and not a failure of the
  // test.
  const ElectricPreparation prepared = PreparedElectricPole::prepare(GetParam().conductors);
  const auto* problem = std::get_if<ElectricPoleProblem>(&prepared);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->kind, GetParam().kind);
  EXPECT_EQ(problem->slot, GetParam().slot);
  EXPECT_EQ(problem->otherSlot, GetParam().otherSlot);
}

using Kind = ElectricPoleProblem::Kind;
// A valid conductor at slot 2, put first in some cases to show that the faulty one is named and
// not simply the first, and to give the overlaps a partner.
constexpr ElectricConductor kGood{2, 0, 10, 0, 115, 0.0281, 1, 0};

// The limits in numbers: at a height of 0.01 m a radius of 0.01405 m reaches the ground; centres
// 0.02 m and 0.01 m apart along the two axes are 0.0224 m from each other, less than the 0.0281 m
// the two radii add up to; two subconductors of 0.0281 m on a circle of that same diameter just
// touch, which is already refused.
INSTANTIATE_TEST_SUITE_P(
    ElectricField, RefusedPole,
    ::testing::Values(
        RefusalCase{"NoDiameter", {kGood, {5, 3, 10, 0, 115, 0, 1, 0}}, Kind::NoDiameter, 5, 0},
        RefusalCase{"NegativeDiameter", {{5, 3, 10, 0, 115, -0.01, 1, 0}}, Kind::NoDiameter, 5, 0},
        RefusalCase{"NoSubconductor", {{5, 3, 10, 0, 115, 0.0281, 0, 0.4}}, Kind::BadBundle, 5, 0},
        RefusalCase{"TouchingSubconductors", {{5, 3, 10, 0, 115, 0.0281, 2, 0.0281}}, Kind::BadBundle, 5, 0},
        RefusalCase{"BundleWithoutDiameter", {{5, 3, 10, 0, 115, 0.0281, 3, 0}}, Kind::BadBundle, 5, 0},
        RefusalCase{"ReachesTheGround", {{5, 3, 0.01, 0, 115, 0.0281, 1, 0}}, Kind::ReachesGround, 5, 0},
        RefusalCase{"Overlapping", {kGood, {7, 0.02, 10.01, 120, 115, 0.0281, 1, 0}}, Kind::Overlapping, 2, 7},
        RefusalCase{"SamePlace", {kGood, {7, 0, 10, 120, 115, 0.0281, 1, 0}}, Kind::Overlapping, 2, 7},
        RefusalCase{"HeightNotANumber", {{5, 3, std::nan(""), 0, 115, 0.0281, 1, 0}}, Kind::NotFinite, 5, 0},
        RefusalCase{"InfiniteVoltage", {{5, 3, 10, 0, HUGE_VAL, 0.0281, 1, 0}}, Kind::NotFinite, 5, 0}),
    [](const auto& info) { return info.param.name; });

// The texts name conductors by their place on the pole, so these expectations also pin which slot
// number stands for which place.
TEST(ElectricField, ProblemsNameTheConductors) {
  EXPECT_EQ(describeElectricPoleProblem({Kind::Overlapping, 1, 10}),
            "the upper left transmission conductor and the neutral conductor touch or overlap");
  EXPECT_EQ(describeElectricPoleProblem({Kind::NoDiameter, 8, 0}),
            "the middle distribution conductor has no diameter above zero");
}

// An empty list is a valid pole, not a problem: it prepares without charges and gives a field of
// exactly zero.
TEST(ElectricField, NoConductorsGiveNoField) {
  const PreparedElectricPole pole = preparedOrFail({});
  EXPECT_TRUE(pole.charges().empty());
  EXPECT_EQ(fieldOrFail(pole, 1, 1).resultantKvM, 0);
}

}  // namespace
}  // namespace quorvel
