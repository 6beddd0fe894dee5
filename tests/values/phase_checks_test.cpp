/*
 * Checks the two phase predicates on singles, alone and in the combinations that the two kinds of
 * group use. Every PhaseCase row runs through two tests: one stores the typed phases as they are
 * and asks for a balanced triple, the other floors them first and also accepts two zeros. The
 * single tests then cover the precision of the comparison and the order of the slots.
 */
#include "values/phase_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "model/precision.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

// Three phases as typed, and the verdicts of the two kinds of group: the
// transmission groups store the reading, the distribution group its floor.
struct PhaseCase {
  // Kept as doubles so that each test can choose what happens before the rounding to single.
  double p, q, r;
  bool transmissionAccepts;
  bool distributionAccepts;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.p << ", " << c.q << ", " << c.r; }

class PhaseChecksTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseChecksTest, TransmissionGroupNeedsABalancedTriple) {
  const PhaseCase& c = GetParam();
  EXPECT_EQ(isBalancedTriple(toSingle(c.p), toSingle(c.q), toSingle(c.r)), c.transmissionAccepts);
}

// The floor is taken on the typed double, before storing. That turns 0.1, 120.1, 240.1 into 0,
// 120, 240, so a row the other test refuses is accepted here.
TEST_P(PhaseChecksTest, DistributionGroupTakesTwoZerosOrABalancedTripleOfWholeDegrees) {
  const PhaseCase& c = GetParam();
  const float p = toSingle(std::floor(c.p));
  const float q = toSingle(std::floor(c.q));
  const float r = toSingle(std::floor(c.r));
  EXPECT_EQ(hasTwoZeroPhases(p, q, r) || isBalancedTriple(p, q, r), c.distributionAccepts);
}

// A phase may be negative or above 360, as in 0, 120, -120 and 360, 480, 600, yet 0, 240, 480 is
// refused by both groups. 77, 0, 0 passes only through the two-zero rule.
INSTANTIATE_TEST_SUITE_P(Examples, PhaseChecksTest,
                         ::testing::Values(PhaseCase{120, 0, 240, true, true},  //
                                           PhaseCase{240, 0, 120, true, true},  //
                                           PhaseCase{0, 120, 240, true, true},  //
                                           PhaseCase{0, 120, -120, true, true}, PhaseCase{10, 130, 250, true, true},
                                           PhaseCase{360, 480, 600, true, true},
                                           PhaseCase{0.5, 120.5, 240.5, true, true},
                                           PhaseCase{0.1, 120.1, 240.1, false, true},
                                           PhaseCase{0.2, 120.2, 240.2, false, true},  //
                                           PhaseCase{0, 0, 120, false, true},          //
                                           PhaseCase{0, 0, 0, false, true},            //
                                           PhaseCase{77, 0, 0, false, true},           //
                                           PhaseCase{0, 120, 120, false, false},       //
                                           PhaseCase{0, 50, 120, false, false},        //
                                           PhaseCase{0, 120, 360, false, false},       //
                                           PhaseCase{0, 240, 480, false, false}),
                         [](const auto& info) {
                           // All three phases go into the name, since many rows share their first
                           // one.
                           return ::quorvel::testing::nameOf(info.param.p) + "_" +
                                  ::quorvel::testing::nameOf(info.param.q) + "_" +
                                  ::quorvel::testing::nameOf(info.param.r);
                         });

// Rounded to single, the difference of the stored 0.2 and 120.2 would be
// exactly 120; taken in extended precision it is not.
TEST(PhaseChecks, ComparesTheUnroundedDifference) {
  const float low = toSingle(0.2);
  const float high = toSingle(120.2);
  // Confirms that the pair really shows the effect: the stored values differ by about 119.999997,
  // and singles just below 120 are about .0000076 apart, so rounding lands on 120. Without this
  // check the refusal below could have another cause.
  EXPECT_EQ(toSingle(ext(high) - ext(low)), 120.0F);
  EXPECT_FALSE(isBalancedTriple(low, high, toSingle(240.2)));
}

// The table's first two rows hold two orders of 0, 120 and 240, and the floored 0.5 row gives a
// third; these are the other three.
TEST(PhaseChecks, BalanceDoesNotDependOnWhichSlotHoldsWhichPhase) {
  EXPECT_TRUE(isBalancedTriple(240, 120, 0));
  EXPECT_TRUE(isBalancedTriple(120, 240, 0));
  EXPECT_TRUE(isBalancedTriple(0, 240, 120));
}

// The zeros are tried in the outer and the last two slots, and the table has them in the first
// two. A single zero is not enough.
TEST(PhaseChecks, TwoZerosMayStandInAnyTwoSlots) {
  EXPECT_TRUE(hasTwoZeroPhases(0, 5, 0));
  EXPECT_TRUE(hasTwoZeroPhases(5, 0, 0));
  EXPECT_FALSE(hasTwoZeroPhases(0, 5, 6));
}

}  // namespace
}  // namespace quorvel
