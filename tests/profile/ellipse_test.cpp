#include "engine/ellipse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "profile_fixture.h"
#include "support/test_names.h"

namespace quorvel::profile {
namespace {

using testing::fieldsOf;
using testing::runOf;

// The resultant comes from the twelve single-precision magnitudes and the
// axes from the sums in extended precision: they agree to float rounding,
// taken here as 2 parts in a million.
constexpr double kFloatRounding = 2E-6;

TEST(FieldEllipse, OfASingleConductorHasTheResultantAsMaximumAndNoMinimum) {
  // The upper left conductor alone: no distribution current, so no
  // neutral current either. With no radius, the last point is solved 1E-05
  // off the conductor itself.
  const ProfileRun run = runOf({"--set", "7.amps=0", "--set", "1.amps=100", "--radius", "0", "--at", "3,1", "--at",
                                "-20,5", "--at", "0.5,30", "--at", "2.438,21.336"});
  for (const PointField& f : fieldsOf(run)) {
    ASSERT_EQ(f.status, PointStatus::Ok);
    EXPECT_NEAR(f[Quantity::Max], f[Quantity::Resultant], kFloatRounding * f[Quantity::Resultant]) << f.point.x;
    EXPECT_LE(f[Quantity::Min], kFloatRounding * f[Quantity::Resultant]) << f.point.x;
  }
}

TEST(PointSolver, SolvesEveryPointAsTheFirstOfARun) {
  const ProfileRun run = runOf({"--set", "11.arm=1.5", "--at", "3,1", "--at", "-20,5", "--at", "3,1"});
  const std::vector<PointField> fields = fieldsOf(run);
  PointSolver alone(run.pole, run.settings);
  const PointField first = alone.solve(run.points.at(0).solved);
  EXPECT_EQ(fields[2][Quantity::Resultant], first[Quantity::Resultant]);
  EXPECT_EQ(fields[2][Quantity::Max], first[Quantity::Max]);
  EXPECT_EQ(fields[2][Quantity::Min], first[Quantity::Min]);
}

struct FlatLineCase {
  double x, y, resultant, max, min;
};

constexpr FlatLineCase kFlatLine[] = {
#include "fixtures/flat_line_cases.inc"
};

class FlatThreePhaseLine : public ::testing::TestWithParam<FlatLineCase> {};

// Worked out by fixtures/flat_line.py from the phasors of the three
// currents, without the twelve steps and in double precision; the program
// sums in single precision, so the values agree to a hundred-thousandth of
// the maximum field.
TEST_P(FlatThreePhaseLine, MatchesTheIndependentlyWorkedOutValues) {
  const FlatLineCase& c = GetParam();
  char at[64];
  std::snprintf(at, sizeof at, "%.17g,%.17g", c.x, c.y);
  const ProfileRun run =
      runOf({"--set",   "7.amps=0",   "--set",       "1.arm=-5",   "--set",       "2.arm=0",    "--set",
             "3.arm=5", "--set",      "1.height=10", "--set",      "2.height=10", "--set",      "3.height=10",
             "--set",   "1.amps=100", "--set",       "2.amps=100", "--set",       "3.amps=100", "--at",
             at});
  const PointField f = fieldsOf(run).at(0);
  const double tolerance = 1E-5 * c.max;
  EXPECT_NEAR(f[Quantity::Resultant], c.resultant, tolerance);
  EXPECT_NEAR(f[Quantity::Max], c.max, tolerance);
  EXPECT_NEAR(f[Quantity::Min], c.min, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Points, FlatThreePhaseLine, ::testing::ValuesIn(kFlatLine), [](const auto& info) {
  return "X" + ::quorvel::testing::nameOf(info.param.x) + "_Y" + ::quorvel::testing::nameOf(info.param.y);
});

}  // namespace
}  // namespace quorvel::profile
