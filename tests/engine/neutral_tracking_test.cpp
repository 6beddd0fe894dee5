#include <gtest/gtest.h>

#include "engine/field_solver.h"
#include "model/line_model.h"
#include "model/precision.h"

namespace quorvel {
namespace {

struct Pole {
  LineModel line;
  FieldSolver solver{line};

  Pole() {
    line.loadDefaults();
    line.pointX = 24.38401F;
    line.pointY = 1.82881F;
  }
  ConductorSlot& slot(int n) { return line.table[n]; }
};

TEST(NeutralTracking, TheDefaultCrestIs35AmperesAt330Degrees) {
  Pole pole;
  pole.solver.computeFieldTable();
  EXPECT_EQ(pole.solver.neutral().neutralPeakAmps, 35);
  EXPECT_EQ(pole.solver.neutral().neutralPeakAngle, 330);
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 330);
  EXPECT_EQ(pole.slot(kUndergroundSlot).phaseDeg, 330) << "copied even without an underground cable";
  EXPECT_EQ(pole.slot(kUndergroundSlot).amps, 0);
}

TEST(NeutralTracking, EachStepCarriesMinusTheDistributionSum) {
  Pole pole;
  pole.solver.theta = 30;  // 35 x sin(150 degrees)
  pole.solver.neutralStep();
  EXPECT_NEAR(pole.solver.neutral().neutralSum, 17.5, 1E-5);
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, -pole.solver.neutral().neutralSum);
  EXPECT_EQ(pole.slot(kUndergroundSlot).amps, 0);
}

TEST(NeutralTracking, TheHistoryShiftsByOneSampleAtEachStep) {
  Pole pole;
  float samples[3];
  for (int i = 0; i < 3; ++i) {
    pole.solver.theta = static_cast<float>(10 * i);
    pole.solver.neutralStep();
    samples[i] = pole.solver.neutral().neutralSum;
  }
  EXPECT_EQ(pole.solver.neutral().neutralPrev2, samples[0]);
  EXPECT_EQ(pole.solver.neutral().neutralPrev1, samples[1]);
  EXPECT_EQ(pole.solver.neutral().neutralCurr, samples[2]);
}

TEST(NeutralTracking, AnUndergroundCableSharesTheReturnCurrentAtEveryStep) {
  Pole pole;
  pole.slot(kUndergroundSlot).armM = 0.5F;
  for (float theta : {-2.0F, 0.0F, 45.0F, 200.0F, 359.0F}) {
    pole.solver.theta = theta;
    pole.solver.neutralStep();
    EXPECT_EQ(pole.slot(kNeutralSlot).amps, toSingle(-ext(pole.solver.neutral().neutralSum) / 2)) << theta;
    EXPECT_EQ(pole.slot(kUndergroundSlot).amps, pole.slot(kNeutralSlot).amps) << theta;
  }
  pole.solver.computeFieldTable();
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 17.5F);
  EXPECT_EQ(pole.slot(kUndergroundSlot).amps, 17.5F);
  EXPECT_EQ(pole.slot(kUndergroundSlot).phaseDeg, 330);
}

TEST(NeutralTracking, ACrestNearestTo359DegreesIsRecordedAsMinusOne) {
  Pole pole;
  pole.slot(7).phaseDeg = 91;  // 35 x sin(theta + 91) peaks at theta = 359
  pole.solver.computeFieldTable();
  EXPECT_EQ(pole.solver.neutral().neutralPeakAngle, -1);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, -1);
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
}

TEST(NeutralTracking, WithoutDistributionCurrentTheCrestOfTheLastSolveIsKept) {
  Pole pole;
  pole.slot(7).amps = 0;
  pole.solver.computeFieldTable();
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 0) << "zero before any crest was found";
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 0);

  pole.slot(7).amps = 35;
  pole.solver.computeFieldTable();
  pole.slot(7).amps = 0;
  pole.solver.computeFieldTable();
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 330);
}

TEST(NeutralTracking, ASmallResidualSumHasItsOwnCrest) {
  // Balanced phases plus a few milliamperes more on the left one.
  Pole pole;
  pole.slot(7).amps = 35.004F;
  pole.slot(8).amps = 35;
  pole.slot(9).amps = 35;
  pole.slot(9).phaseDeg = 240;
  pole.slot(8).phaseDeg = 0;
  pole.solver.computeFieldTable();
  EXPECT_GT(pole.slot(kNeutralSlot).amps, 0);
  EXPECT_LT(pole.slot(kNeutralSlot).amps, 0.01F);
  EXPECT_GE(pole.slot(kNeutralSlot).phaseDeg, -1);
  EXPECT_LE(pole.slot(kNeutralSlot).phaseDeg, 358);
}

}  // namespace
}  // namespace quorvel
