/*
 * Checks the numbers and texts of a report: a field direction in degrees, rounding to hundredths,
 * and the text forms of means and coordinates. The tables compare results exactly, without a
 * tolerance, so a change in intermediate precision or in rounding order can fail a case. Means are
 * tested as a chain, in which hundredths or microtesla produces the value that meanText formats;
 * coordinateText takes its value directly.
 */
#include "values/report_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

// No value means there is no direction, which differs from any angle, including 360.
struct DipoleCase {
  const char* name;
  float x, y;
  std::optional<float> degrees;
};

class DipoleTest : public ::testing::TestWithParam<DipoleCase> {};

TEST_P(DipoleTest, GivesTheDirectionOfTheFieldTurnedBy90Degrees) {
  const DipoleCase& c = GetParam();
  EXPECT_EQ(dipoleDegrees(c.x, c.y), c.degrees);
}

// The angle of (x, y) is turned by 90 and brought back past a full turn: (1, -1) points to 315,
// becomes 405 and ends as 45. Exactly 360 is kept rather than becoming 0, as (0, -1) shows with
// 270 + 90. Components of 1E-08 still give 45 + 90 = 135; the case without a direction has both
// components zero.
INSTANTIATE_TEST_SUITE_P(Report, DipoleTest,
                         ::testing::Values(DipoleCase{"AlongPlusX", 1, 0, 90.0F},
                                           DipoleCase{"AlongMinusX", -1, 0, 270.0F},
                                           DipoleCase{"AlongPlusYWithAZeroX", 0, 1, 180.0F},
                                           DipoleCase{"AlongMinusYWithAZeroX", 0, -1, 360.0F},
                                           DipoleCase{"RawPlus90WithAPositiveX", 1, 1E+10F, 180.0F},
                                           DipoleCase{"RawMinus90WithAPositiveX", 1, -1E+10F, 360.0F},
                                           DipoleCase{"TheGuardedStepZero", 1E-08F, 1E-08F, 135.0F},
                                           DipoleCase{"FourthQuadrantWrapsPast360", 1, -1, 45.0F},
                                           DipoleCase{"SecondQuadrant", -1, 1, 225.0F},
                                           DipoleCase{"ThirdQuadrant", -1, -1, 315.0F},
                                           DipoleCase{"NoFieldHasNoDirection", 0, 0, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The input is long double so that products such as metres times 3.2808 reach the rounding without
// first being narrowed to float.
struct RoundingCase {
  const char* name;
  long double value;
  float expected;
};

class HundredthsTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(HundredthsTest, KeepsTwoDecimalsAtAnyMagnitude) { EXPECT_EQ(hundredths(GetParam().value), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Report, HundredthsTest,
    ::testing::Values(RoundingCase{"EightyFeet", 24.38401L * 3.2808L, 80.0F},
                      RoundingCase{"TiesGoToEven", 0.125L, 0.12F}, RoundingCase{"Negative", -24.38401L, -24.38F},
                      RoundingCase{"LastInRange", 327.67L, 327.67F}, RoundingCase{"LowestInRange", -327.68L, -327.68F},
                      RoundingCase{"FirstBeyondTheShortRange", 327.68L, 327.68F},
                      RoundingCase{"ThousandFeet", 304.80001L * 3.2808L, 999.99F},
                      RoundingCase{"FiveHundredFeetTypedAsFeet", ext(152.4F) * ext(3.2808F), 499.99F},
                      RoundingCase{"TiesBeyondTheShortRangeGoToEven", 400.125L, 400.12F},
                      RoundingCase{"NegativeBeyond", -1234.56L, -1234.56F}, RoundingCase{"HugeValues", 1E+20L, 1E+20F}),
    [](const auto& info) { return std::string(info.param.name); });

struct MeanCase {
  const char* name;
  float meanEmf;
  const char* milligauss;
  const char* microtesla;
};

class MeanTextTest : public ::testing::TestWithParam<MeanCase> {};

// Both texts start from the same unrounded mean, but microtesla shows a tenth of the milligauss
// figure and so needs a third decimal: 5.678 gives 5.68 and 0.568.
TEST_P(MeanTextTest, ShowsTheMeanInMilligaussAndMicrotesla) {
  const MeanCase& c = GetParam();
  EXPECT_EQ(meanText(hundredths(c.meanEmf)), c.milligauss);
  EXPECT_EQ(meanText(microtesla(c.meanEmf)), c.microtesla);
}

// The added zero depends on the rounded value, not the input: 9.9999 becomes 10 and gets none. A
// value that rounds to zero still gets it in front of its own digit, hence 00. Trailing zeros are
// dropped, as in 13676.7.
INSTANTIATE_TEST_SUITE_P(Report, MeanTextTest,
                         ::testing::Values(MeanCase{"BelowOneGetsALeadingZero", 0.3930F, "0.39", "0.039"},
                                           MeanCase{"RoundingToZeroGivesDoubleZero", 0.004F, "00", "00"},
                                           MeanCase{"TenHasNoLeadingZero", 9.9999F, "10", "1"},
                                           MeanCase{"BelowTenOnlyTheMicroteslaGetsOne", 5.678F, "5.68", "0.568"},
                                           MeanCase{"LargestInRange", 327.67F, "327.67", "32.767"},
                                           MeanCase{"BeyondTheShortRangeKeepsItsHundredths", 400.37F, "400.37",
                                                    "40.037"},
                                           MeanCase{"TensOfThousands", 13676.7F, "13676.7", "1367.67"},
                                           MeanCase{"HalfHundredthsInMicrotesla", 63004.95F, "63004.95", "6300.495"},
                                           MeanCase{"Huge", 1.5E+15F, "1.5E+15", "1.5E+14"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A value that is not negative carries a blank where the minus sign would stand. The product
// 3.4E+38 * 3.2808 is about 1.115E+39, beyond the largest float, so narrowing it before formatting
// would lose the digits expected here.
TEST(Report, ACoordinateBeyondTheSingleRangeKeepsTheExponentForm) {
  EXPECT_EQ(coordinateText(24.38401L), " 24.38");
  EXPECT_EQ(coordinateText(-24.38401L), "-24.38");
  EXPECT_EQ(coordinateText(1E+20L), " 1E+20");
  EXPECT_EQ(coordinateText(3.4E+38L * 3.2808L), " 1.115472E+39");
  EXPECT_EQ(coordinateText(-2.5E+39L), "-2.5E+39");
}

}  // namespace
}  // namespace quorvel
