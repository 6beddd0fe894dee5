/*
 * Checks the field solver over a cycle in steps of 30 degrees, against bit-exact expected tables,
 * formulas worked by hand and inputs that overflow float. A case name selects a set-up on top of
 * the default line; the Solved helper solves it, copies the crest into the table, guards step 0
 * and works out magnitudes and their mean. Tests then read either the guarded steps or the raw
 * ones still held in the solution. The beyond-range tests call the solver directly, since they
 * vary one conductor and need no magnitudes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/field_solver.h"
#include "engine/neutral_tracking.h"
#include "engine/step_magnitudes.h"
#include "model/line_model.h"
#include "values/report_values.h"

namespace quorvel {
namespace {

constexpr float kNoDirection = -1;  // a step whose field has no direction

// The expected outcome of one solve, worked out by
// fixtures/independent_field.py with exact rational arithmetic.
struct FieldCase {
  // Serves as the key that setUp compares and as the GoogleTest parameter name, so it must be
  // unique and hold only letters, digits and underscores.
  std::string_view name;
  std::array<float, kFieldSteps> xVec, yVec, emf, dipole;
  float meanEmf, crestAmps, crestAngle;
};

// The included rows are aggregate initialisers, so the order of the fields in FieldCase is part of
// their format.
constexpr FieldCase kIndependentCases[] = {
#include "engine/fixtures/field_cases.inc"
};

// The coordinates that "80f" and "6f" give.
constexpr float kDefaultX = 24.38401F;
constexpr float kDefaultY = 1.82881F;

// The same set-ups as in the fixture script, case by case.
void setUp(std::string_view name, LineModel& line, ObservationPoint& point) {
  // A name that matches no branch leaves the defaults and raises no error; "DefaultPointInFeet"
  // relies on this, but a misspelt name would pass through the same way.
  ConductorTable& t = line.table;
  point = {kDefaultX, kDefaultY};
  if (name == "TransmissionAlone") {
    t[7].amps = 0;
    t[1].amps = 25;
    // A conductor stands at x = -armM, so this point is 3 m across from it and 4 m below, a
    // distance of 5 m.
    point.x = 3 - t[1].armM;
    point.y = t[1].heightM - 4;
  } else if (name == "StraightBelowTransmission") {
    t[7].amps = 0;
    t[1].amps = 100;
    point.x = -t[1].armM;
    point.y = 1.336F;
  } else if (name == "OnIdleConductor") {
    point.x = -t[8].armM;
    point.y = t[8].heightM;
  } else if (name == "UndergroundShares") {
    t[kUndergroundSlot].armM = 0.5F;
  } else if (name == "CrestAtMinusOne") {
    t[7].phaseDeg = 91;
  } else if (name == "EverySlotCarriesCurrent") {
    for (int slot = 1; slot <= 3; ++slot) {
      t[slot].amps = 100;
      t[slot + 3].amps = 80;
    }
    t[8].amps = 20.3F;
    t[9].amps = 11.7F;
    t[kUndergroundSlot].armM = 0.3F;
  }
}

// A solve as the report makes it: the crest copied into the table, the
// step-0 guard applied; plus the magnitudes and mean worked out here.
struct Solved {
  LineModel line;
  ObservationPoint point;
  FieldSolution solution;
  FieldStepTable steps;
  std::array<float, kFieldSteps> emf{};
  float meanEmf = 0;

  // The order matters: the crest comes from the solution's history, so it can be placed only after
  // the solve, and the magnitudes must be taken from the guarded steps.
  explicit Solved(std::string_view name) {
    line.loadDefaults();
    setUp(name, line, point);
    solution = FieldSolver().computeFieldTable(line.table, point, line.neutral);
    placeCrest(line.table, solution.history);
    steps = withStepZeroGuard(solution.steps);
    float sumSq = 0;
    const FieldStepTable& s = steps;
    for (std::size_t k = 0; k < kFieldSteps; ++k) {
      // The squares and their sum are held in long double and rounded to float once, at the end.
      emf[k] = static_cast<float>(
          sqrtl(static_cast<long double>(s.xVec[k]) * s.xVec[k] + static_cast<long double>(s.yVec[k]) * s.yVec[k]));
      // The running sum is rounded to float at each step, so adding the steps in another order, or
      // keeping a wider sum, can change the last bit that the tests compare.
      sumSq = static_cast<float>(static_cast<long double>(emf[k]) * emf[k] + sumSq);
    }
    // This is a root mean square over the 12 steps: a sine of crest 14.14 has squares adding up to
    // 6 x 200 = 1200, which gives sqrt(1200 / 12) = 10.
    meanEmf = static_cast<float>(sqrtl(static_cast<long double>(sumSq) / 12));
  }
};

class IndependentFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Equality is exact on purpose: a rearranged formula or a different intermediate precision can
// fail here though the result is equally accurate.
TEST_P(IndependentFieldTest, EveryStepMatchesTheExactRationalEmulationBitForBit) {
  const FieldCase& expected = GetParam();
  Solved solved(expected.name);
  const FieldStepTable& s = solved.steps;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    SCOPED_TRACE(testing::Message() << "step " << k << " (" << 30 * k << " degrees)");
    EXPECT_EQ(s.xVec[k], expected.xVec[k]);
    EXPECT_EQ(s.yVec[k], expected.yVec[k]);
    EXPECT_EQ(solved.emf[k], expected.emf[k]);
    const std::optional<float> dipole = dipoleDegrees(s.xVec[k], s.yVec[k]);
    // An empty direction becomes -1, so it agrees only with a row that expects none.
    EXPECT_EQ(dipole.value_or(kNoDirection), expected.dipole[k]);
  }
  EXPECT_EQ(solved.meanEmf, expected.meanEmf);
  EXPECT_EQ(solved.line.table[kNeutralSlot].amps, expected.crestAmps);
  EXPECT_EQ(solved.line.table[kNeutralSlot].phaseDeg, expected.crestAngle);
  EXPECT_FALSE(solved.solution.beyondRange);
}

INSTANTIATE_TEST_SUITE_P(Field, IndependentFieldTest, ::testing::ValuesIn(kIndependentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldTable, TheDefaultCaseLeavesTinyResidualsWhereTheSineOfAFloatAngleIsNotZero) {
  // At 60 and 240 degrees the distribution phase reaches 180 and 360
  // degrees, whose float radians have a sine of about 1E-07 rather than 0.
  Solved solved("DefaultPointInFeet");
  const FieldStepTable& s = solved.steps;
  // Step 8 is exactly -2 times step 2, because the rounding error of 360 degrees in float radians
  // is twice that of 180; the directions still differ by 180 degrees.
  EXPECT_EQ(s.xVec[2], 0x1.070c1p-21F);
  EXPECT_EQ(s.yVec[2], 0x1.66dbcep-23F);
  EXPECT_EQ(s.xVec[8], -0x1.070c1p-20F);
  EXPECT_EQ(s.yVec[8], -0x1.66dbcep-22F);
  EXPECT_EQ(dipoleDegrees(s.xVec[2], s.yVec[2]), 108.8F);
  EXPECT_EQ(dipoleDegrees(s.xVec[8], s.yVec[8]), 288.8F);
}

TEST(FieldTable, TheDefaultCaseMatchesTheComponentsOfTheExample) {
  Solved solved("DefaultPointInFeet");
  const FieldStepTable& s = solved.steps;
  EXPECT_NEAR(s.xVec[11], 0.0166, 0.00005);
  EXPECT_NEAR(s.yVec[11], 0.5555, 0.00005);
  EXPECT_NEAR(solved.emf[11], 0.5558, 0.00005);
  EXPECT_EQ(s.xVec[5], -s.xVec[11]);
  EXPECT_EQ(s.yVec[5], -s.yVec[11]);
  EXPECT_NEAR(s.xVec[0], 0.0144, 0.00005);
  EXPECT_NEAR(s.yVec[0], 0.4811, 0.00005);
  EXPECT_NEAR(s.xVec[6], -0.0144, 0.00005);
  EXPECT_NEAR(s.yVec[6], -0.4811, 0.00005);
}

TEST(FieldTable, OneTransmissionConductorGivesTwiceItsCurrentOverTheDistance) {
  // 25 A RMS, 5 m away (3 across, 4 down): the crest is 2 x 25 x sqrt 2 / 5
  // mG along the direction (3, 4), turned by 90 degrees; the RMS over the
  // cycle is 2 x 25 / 5 = 10 mG.
  Solved solved("TransmissionAlone");
  const FieldStepTable& s = solved.steps;
  const double crest = 2 * 25 * std::sqrt(2.0) / 5;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    // The conductor's phase is 120 degrees at step 0, so step 11 reaches 450 degrees, where the
    // sine is 1 and the components are 8.485 and 11.314 mG.
    const double degrees = 30.0 * static_cast<double>(k) + 120;
    const double field = crest * std::sin(degrees * std::numbers::pi / 180);
    EXPECT_NEAR(s.xVec[k], field * 3 / 5, 1E-5) << k;
    EXPECT_NEAR(s.yVec[k], field * 4 / 5, 1E-5) << k;
  }
  EXPECT_EQ(dipoleDegrees(s.xVec[11], s.yVec[11]), 143.1F) << "atan(4/3) = 53.13 degrees, plus 90";
  EXPECT_EQ(dipoleDegrees(s.xVec[5], s.yVec[5]), 323.1F);
  EXPECT_NEAR(solved.meanEmf, 10, 1E-5);
}

TEST(FieldTable, StraightBelowAConductorTheFieldIsVerticalAndStepZeroIsGuarded) {
  Solved solved("StraightBelowTransmission");
  const FieldStepTable& s = solved.steps;
  // The X sum is zero at step 0, which triggers the guard; two equal components then give 45 + 90
  // = 135 degrees, whatever the true vertical field was.
  EXPECT_EQ(s.xVec[0], 1E-08F);
  EXPECT_EQ(s.yVec[0], 1E-08F) << "the guard replaces the Y sum as well";
  EXPECT_EQ(dipoleDegrees(s.xVec[0], s.yVec[0]), 135.0F);
  for (std::size_t k = 1; k < kFieldSteps; ++k) {
    EXPECT_EQ(s.xVec[k], 0) << k;
  }
  // Turning by 90 degrees takes +Y to 180 and -Y to 270 + 90 = 360, which is reported as 360 and
  // not as 0.
  EXPECT_EQ(dipoleDegrees(s.xVec[11], s.yVec[11]), 180.0F) << "along +Y";
  EXPECT_EQ(dipoleDegrees(s.xVec[5], s.yVec[5]), 360.0F) << "along -Y";
}

TEST(FieldTable, AConductorWithoutCurrentAddsNothingEvenAtThePoint) {
  // The point on the idle middle distribution conductor: the same field as
  // with that conductor moved far away.
  Solved on("OnIdleConductor");
  LineModel line;
  line.loadDefaults();
  line.table[8].armM = 500;
  line.table[8].heightM = -700;
  // The default line can stand for the other set-up because "OnIdleConductor" moves only the
  // point, which is reused here.
  const FieldSolution elsewhere = FieldSolver().computeFieldTable(line.table, on.point, line.neutral);
  EXPECT_EQ(on.solution.steps.xVec, elsewhere.steps.xVec);
  EXPECT_EQ(on.solution.steps.yVec, elsewhere.steps.yVec);
  EXPECT_FALSE(on.solution.beyondRange);
  EXPECT_EQ(on.solution.nearest.slot, 7) << "the nearest conductor with current, 2.13 m across";
}

struct BeyondRangeCase {
  std::string_view name;
  int slot;       // the conductor the point sits on or near
  float offsetX;  // how far the point is from it along X
  float amps;     // the current it carries
  bool atPoint;
};

class BeyondRangeTest : public ::testing::TestWithParam<BeyondRangeCase> {};

TEST_P(BeyondRangeTest, IsFlaggedAndNamesTheConductorWhileTheCrestIsStillCopied) {
  const BeyondRangeCase& c = GetParam();
  LineModel line;
  line.loadDefaults();
  // With the conductor at x = 0 the offset is the exact distance; added to an arm of some metres,
  // 1E-30 would be lost in float rounding.
  line.table[c.slot].armM = 0;
  line.table[c.slot].amps = c.amps;
  const ObservationPoint point{c.offsetX, line.table[c.slot].heightM};
  const FieldSolution solution = FieldSolver().computeFieldTable(line.table, point, line.neutral);
  placeCrest(line.table, solution.history);
  EXPECT_TRUE(solution.beyondRange);
  EXPECT_EQ(solution.nearest.slot, c.slot);
  EXPECT_EQ(solution.nearest.atPoint, c.atPoint);
  EXPECT_EQ(line.table[kNeutralSlot].amps, 35);
  // With a phase of 120 degrees, 330 brings the sine to its peak at 450 degrees.
  EXPECT_EQ(line.table[kNeutralSlot].phaseDeg, 330);
}

// In float, 1E-30 squared underflows to zero; 2 x 1E+30 / 1E-10 = 2E+40 exceeds the largest value,
// about 3.4E+38; and 2 x 1.5E+38 = 3E+38 still fits, but times sqrt 2 it does not.
INSTANTIATE_TEST_SUITE_P(Field, BeyondRangeTest,
                         ::testing::Values(BeyondRangeCase{"OnTheLeftDistribution", 7, 0, 35, true},
                                           BeyondRangeCase{"OnTheUpperRightTransmission", 4, 0, 10, true},
                                           BeyondRangeCase{"SoCloseTheSquaredDistanceIsZero", 7, 1E-30F, 35, false},
                                           BeyondRangeCase{"SoCloseTheCoefficientOverflows", 4, 1E-10F, 1E+30F, false},
                                           BeyondRangeCase{"SoLargeOnlyTheStepSumOverflows", 4, 1, 1.5E+38F, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FieldTable, APointNearButNotTooNearAConductorIsAnOrdinaryLargeField) {
  LineModel line;
  line.loadDefaults();
  line.table[7].armM = 0;
  // The squared distance, 1E-12, is well within float's range, and so is the resulting field of
  // about 4.95E+07 mG.
  const ObservationPoint point{1E-06F, line.table[7].heightM};
  const FieldSolution solution = FieldSolver().computeFieldTable(line.table, point, line.neutral);
  EXPECT_FALSE(solution.beyondRange);
  // 2 x 35 x sqrt 2 x sin(30 + 120 degrees) / 1E-06 mG along X at 30 degrees.
  EXPECT_NEAR(solution.steps.xVec[1], 2 * 35 * std::sqrt(2.0) * 0.5 / 1E-06, 1E+03);
}

}  // namespace
}  // namespace quorvel
