/*
 * Checks how the return current in the neutral follows from the distribution currents, and how its
 * crest is found, kept and copied into the table. Pole strings the stages together: a solve takes
 * the old history and returns a new one, and placeCrest writes the crest of that history into the
 * slots. Since the history lives on between solves, the result of a solve can depend on the one
 * before it. Other tests call preparePole, neutralStep or shareReturnCurrent directly to see
 * single steps.
 */
#include "engine/neutral_tracking.h"

#include <gtest/gtest.h>

#include "engine/field_solver.h"
#include "model/line_model.h"
#include "model/precision.h"

namespace quorvel {
namespace {

// A run's table and neutral history, solved as the report solves them: the
// new history is kept and the crest copied into slots 10 and 11.
struct Pole {
  LineModel line;
  FieldSolver solver;

  Pole() { line.loadDefaults(); }
  ConductorSlot& slot(int n) { return line.table[n]; }
  const NeutralHistory& neutral() const { return line.neutral; }
  void computeFieldTable() {
    // The old history goes in and the new one replaces it, so a second call starts from the last
    // crest. This must come before placeCrest, which reads the stored history.
    line.neutral = solver.computeFieldTable(line.table, {24.38401F, 1.82881F}, line.neutral).history;
    placeCrest(line.table, line.neutral);
  }
};

TEST(NeutralTracking, TheDefaultCrestIs35AmperesAt330Degrees) {
  Pole pole;
  pole.computeFieldTable();
  // The distribution sum 35 x sin(theta + 120) peaks where theta + 120 is 450, so at 330 degrees.
  // The amperes stay RMS, without the factor sqrt 2.
  EXPECT_EQ(pole.neutral().neutralPeakAmps, 35);
  EXPECT_EQ(pole.neutral().neutralPeakAngle, 330);
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 330);
  EXPECT_EQ(pole.slot(kUndergroundSlot).phaseDeg, 330) << "copied even without an underground cable";
  EXPECT_EQ(pole.slot(kUndergroundSlot).amps, 0);
}

TEST(NeutralTracking, EachStepCarriesMinusTheDistributionSum) {
  Pole pole;
  const PreparedPole prepared = pole.solver.preparePole(pole.line.table, NeutralHistory{});
  const ReturnCurrents& at30 = prepared.returnCurrents[1];  // 35 x sin(150 degrees)
  EXPECT_NEAR(at30.neutralAmps, -17.5, 1E-5);
  EXPECT_EQ(at30.undergroundAmps, 0);
  // Steps 0 and 6 lie half a cycle apart, so their currents must be exact opposites.
  EXPECT_EQ(prepared.returnCurrents[0].neutralAmps, -prepared.returnCurrents[6].neutralAmps);
}

TEST(NeutralTracking, TheHistoryShiftsByOneSampleAtEachStep) {
  NeutralHistory history;
  const float samples[3] = {1.5F, -2.25F, 3};
  // Three samples just fill the window: the first ends up in neutralPrev2 and the last in
  // neutralCurr.
  for (int i = 0; i < 3; ++i) {
    history = neutralStep(history, static_cast<float>(10 * i), samples[i]);
  }
  EXPECT_EQ(history.neutralPrev2, samples[0]);
  EXPECT_EQ(history.neutralPrev1, samples[1]);
  EXPECT_EQ(history.neutralCurr, samples[2]);
}

TEST(NeutralTracking, AnUndergroundCableSharesTheReturnCurrentAtEveryStep) {
  Pole pole;
  // The arm is the only thing changed from the defaults, and it alone makes the cable take a
  // share; its amps are still 0.
  pole.slot(kUndergroundSlot).armM = 0.5F;
  for (float amps : {-35.0F, 0.1F, 17.3F, -0.0003F}) {
    const ReturnCurrents shared = shareReturnCurrent(amps, pole.line.table);
    EXPECT_EQ(shared.neutralAmps, toSingle(ext(amps) / 2)) << amps;
    EXPECT_EQ(shared.undergroundAmps, shared.neutralAmps) << amps;
  }
  const PreparedPole prepared = pole.solver.preparePole(pole.line.table, NeutralHistory{});
  for (const ReturnCurrents& step : prepared.returnCurrents) {
    EXPECT_EQ(step.undergroundAmps, step.neutralAmps);
  }
  pole.computeFieldTable();
  // The crest is split like the steps, 35 / 2 = 17.5 each, while both slots keep the same angle.
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 17.5F);
  EXPECT_EQ(pole.slot(kUndergroundSlot).amps, 17.5F);
  EXPECT_EQ(pole.slot(kUndergroundSlot).phaseDeg, 330);
}

TEST(NeutralTracking, ACrestNearestTo359DegreesIsRecordedAsMinusOne) {
  Pole pole;
  pole.slot(7).phaseDeg = 91;  // 35 x sin(theta + 91) peaks at theta = 359
  pole.computeFieldTable();
  EXPECT_EQ(pole.neutral().neutralPeakAngle, -1);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, -1);
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
}

TEST(NeutralTracking, WithoutDistributionCurrentTheCrestOfTheLastSolveIsKept) {
  Pole pole;
  pole.slot(7).amps = 0;
  pole.computeFieldTable();
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 0) << "zero before any crest was found";
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 0);

  // The second solve finds a crest and stores it; the third has no current to find one in, so 35
  // at 330 can only come from the stored history.
  pole.slot(7).amps = 35;
  pole.computeFieldTable();
  pole.slot(7).amps = 0;
  pole.computeFieldTable();
  EXPECT_EQ(pole.slot(kNeutralSlot).amps, 35);
  EXPECT_EQ(pole.slot(kNeutralSlot).phaseDeg, 330);
}

TEST(NeutralTracking, ASmallResidualSumHasItsOwnCrest) {
  // Balanced phases plus a few milliamperes more on the left one.
  Pole pole;
  // Phases 120, 0 and 240 at 35 A cancel, which leaves about 0.004 A at 120 degrees. The bound of
  // 0.01 leaves room for rounding.
  pole.slot(7).amps = 35.004F;
  pole.slot(8).amps = 35;
  pole.slot(9).amps = 35;
  pole.slot(9).phaseDeg = 240;
  pole.slot(8).phaseDeg = 0;
  pole.computeFieldTable();
  EXPECT_GT(pole.slot(kNeutralSlot).amps, 0);
  EXPECT_LT(pole.slot(kNeutralSlot).amps, 0.01F);
  // The lower bound is -1 rather than 0 because a crest at 359 degrees is recorded as -1.
  EXPECT_GE(pole.slot(kNeutralSlot).phaseDeg, -1);
  EXPECT_LE(pole.slot(kNeutralSlot).phaseDeg, 358);
}

}  // namespace
}  // namespace quorvel
