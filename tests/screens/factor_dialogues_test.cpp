/*
 * Runs the current, arm and height dialogues from start to end with scripted replies, then checks
 * the printed prompts and the line model they leave. Replies are consumed in the order they are
 * queued, one per prompt, so each test must queue exactly as many as the dialogue asks: five for
 * currents, eleven for arms or heights. Printed row 0 is the title, which puts the prompt of slot
 * n at row n for arms and heights. The unit lives in the line model and can change in the middle
 * of a dialogue, while stored lengths stay in meters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "adjust_fixture.h"

namespace quorvel::testing {
namespace {

// Copies the arms out of the table so that one comparison covers them all. Slots count from 1 and
// the array from 0, hence the shift by one.
std::array<float, kSlotCount> armsOf(const LineModel& line) {
  std::array<float, kSlotCount> arms{};
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    arms[static_cast<std::size_t>(slot - 1)] = line.table[slot].armM;
  }
  return arms;
}

std::array<float, kSlotCount> heightsOf(const LineModel& line) {
  std::array<float, kSlotCount> heights{};
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    heights[static_cast<std::size_t>(slot - 1)] = line.table[slot].heightM;
  }
  return heights;
}

// --- currents

TEST_F(AdjustTest, CurrentDialogueOffersFiveCurrentsAndRaisesTwoDistributionCurrents) {
  // Five replies serve nine conductors: slots 1 and 4 stand for a transmission circuit each, and
  // slots 7, 8 and 9 are asked one by one.
  emptyReplies(5);
  adjust.adjustCurrents();
  EXPECT_EQ(printedLines(), (Rows{
                                "Current adjust",
                                " Change left transmission from   0.00 to ?",
                                " Change right transmission from   0.00 to ?",
                                " Change left distribution from  35.00 to ?",
                                " Change middle distribution from   0.00 to ?",
                                " Change right distribution from   0.00 to ?",
                            }));
  // The increments of 0.0002 and 0.0001 are added even when the reply is empty, and slot 9 gets
  // none. They are too small for the two decimals of the mask.
  EXPECT_EQ(line.table[7].amps, 35.0002F);
  EXPECT_EQ(line.table[8].amps, 0.0001F);
  EXPECT_EQ(line.table[9].amps, 0);
}

TEST_F(AdjustTest, IncrementsAddUpOverRunsAndTheMaskStillShowsTheTypedCurrent) {
  emptyReplies(10);
  adjust.adjustCurrents();
  adjust.adjustCurrents();
  // Written as a sum so that the expected value goes through the same float rounding as two runs
  // of the dialogue.
  EXPECT_EQ(line.table[7].amps, 35.0002F + 0.0002F);
  EXPECT_EQ(line.table[8].amps, 0.0001F + 0.0001F);
  // Each run prints six rows, so the second title is row 6 and its third prompt is row 9.
  EXPECT_EQ(printedLines()[9], " Change left distribution from  35.00 to ?");
}

TEST_F(AdjustTest, ACircuitsThreeConductorsTakeItsOneCurrent) {
  line.table[2].amps = 5;  // out of step with slot 1 until the dialogue runs
  line.table[6].amps = 7;
  // The replies go to slots 1, 4, 7, 8 and 9. The empty one keeps the 0 of slot 4, and that 0 is
  // still copied to slots 5 and 6, which wipes the 7 set above.
  reply({"100", "", "1200", "12.5", "-3"});
  adjust.adjustCurrents();
  const ConductorTable& t = line.table;
  EXPECT_EQ((std::array<float, 9>{t[1].amps, t[2].amps, t[3].amps, t[4].amps, t[5].amps, t[6].amps, t[7].amps,
                                  t[8].amps, t[9].amps}),
            (std::array<float, 9>{100, 100, 100, 0, 0, 0, 1200.0002F, 12.5001F, -3}));
  EXPECT_EQ(printedLines()[1], " Change left transmission from   0.00 to ? 100");
  EXPECT_EQ(t[kNeutralSlot].amps, 0);
}

TEST_F(AdjustTest, CurrentOfAThousandShowsTheOverflowMark) {
  // The mask has three places before the point; 1000 needs four, so the value prints whole behind
  // a % sign.
  line.table[1].amps = 1000;
  emptyReplies(5);
  adjust.adjustCurrents();
  EXPECT_EQ(printedLines()[1], " Change left transmission from %1000.00 to ?");
}

// --- arms

TEST_F(AdjustTest, ElevenEmptyArmRepliesKeepTheArmsAndClearTheUndergroundCurrent) {
  // Given a current first, because a slot that already held 0 could not show that the dialogue
  // clears it.
  line.table[kUndergroundSlot].amps = 7;
  emptyReplies(11);
  adjust.adjustArms();
  EXPECT_EQ(printedLines(), (Rows{
                                " Change arm adjust",
                                "Change upper left transmission from -2.44 to?",
                                "Change middle left transmission from -2.44 to?",
                                "Change lower left transmission from -2.44 to?",
                                "Change upper right transmission from  2.44 to?",
                                "Change middle right transmission from  2.44 to?",
                                "Change lower right transmission from  2.44 to?",
                                "Change left distribution from -1.07 to?",
                                "Change middle distribution from  1.07 to?",
                                "Change right distribution from  1.07 to?",
                                "Change neutral from  0.61 to?",
                                "Change underground from  0.00 to?",
                            }));
  EXPECT_EQ(armsOf(line), (std::array<float, kSlotCount>{-2.438F, -2.438F, -2.438F, 2.438F, 2.438F, 2.438F, -1.0668F,
                                                         1.0668F, 1.0668F, 0.61F, 0}));
  // The underground arm is still 0 after an empty reply, and that stored 0 is enough to clear the
  // current; no 0 has to be typed.
  EXPECT_EQ(line.table[kUndergroundSlot].amps, 0);
}

// A feet suffix at slot 6 switches the unit at once: the prompts after it
// show feet, the stored arm is in meters.
TEST_F(AdjustTest, ReplyInFeetHalfwaySwitchesTheFollowingPrompts) {
  // Five empty replies pass slots 1 to 5, 10f answers slot 6, two more pass slots 7 and 8, and the
  // bare 2 answers slot 9.
  emptyReplies(5);
  reply({"10f"});
  emptyReplies(2);
  reply({"2"});  // read in feet now
  emptyReplies(2);
  adjust.adjustArms();
  const Rows lines = printedLines();
  // Slot 7 holds -1.0668 m, which is -1.0668 / 0.3048 = -3.50 feet; slot 10 holds 0.61 m and shows
  // as 2.00.
  EXPECT_EQ(Rows(lines.begin() + 6, lines.end()), (Rows{
                                                      "Change lower right transmission from  2.44 to? 10f",
                                                      "Change left distribution from -3.50 to?",
                                                      "Change middle distribution from  3.50 to?",
                                                      "Change right distribution from  3.50 to? 2",
                                                      "Change neutral from  2.00 to?",
                                                      "Change underground from  0.00 to?",
                                                  }));
  EXPECT_EQ(line.unit, Unit::Feet);
  EXPECT_EQ(line.table[6].armM, 3.048F);
  // The bare 2 takes the unit set three prompts earlier: 2 x 0.3048 = 0.6096 m.
  EXPECT_EQ(line.table[9].armM, 0.6096F);
  // A slot passed before the switch keeps its meters; changing the unit converts no stored length.
  EXPECT_EQ(line.table[5].armM, 2.438F);
}

TEST_F(AdjustTest, NonZeroUndergroundArmKeepsItsCurrentAndZeroClearsIt) {
  line.table[kUndergroundSlot].amps = 7;
  emptyReplies(10);
  // The eleventh prompt is the underground arm. A nonzero arm leaves the current of 7 alone, so
  // the second run starts with something to clear.
  reply({"1"});
  adjust.adjustArms();
  EXPECT_EQ(line.table[kUndergroundSlot].armM, 1);
  EXPECT_EQ(line.table[kUndergroundSlot].amps, 7);
  emptyReplies(10);
  reply({"0"});
  adjust.adjustArms();
  EXPECT_EQ(line.table[kUndergroundSlot].armM, 0);
  EXPECT_EQ(line.table[kUndergroundSlot].amps, 0);
}

// --- heights

TEST_F(AdjustTest, ElevenEmptyHeightRepliesKeepTheHeights) {
  emptyReplies(11);
  adjust.adjustHeights();
  EXPECT_EQ(printedLines(), (Rows{
                                " Height adjust",
                                " Change upper left transmission from 21.34 to?",
                                " Change middle left transmission from 17.53 to?",
                                " Change lower left transmission from 13.72 to?",
                                " Change upper right transmission from 21.34 to?",
                                " Change middle right transmission from 17.53 to?",
                                " Change lower right transmission from 13.72 to?",
                                " Change left distribution from  9.14 to?",
                                " Change middle distribution from  9.14 to?",
                                " Change right distribution from  7.77 to?",
                                " Change neutral from  6.10 to?",
                                " Change underground from -0.61 to?",
                            }));
  // Compared as exact floats: an empty reply must leave the stored value untouched, not write back
  // the two decimals shown in the prompt.
  EXPECT_EQ(heightsOf(line), (std::array<float, kSlotCount>{21.336F, 17.526F, 13.716F, 21.336F, 17.526F, 13.716F,
                                                            9.144F, 9.144F, 7.772F, 6.096F, -0.61F}));
}

TEST_F(AdjustTest, HeightsInFeetShowTheFeetValuesAndStoreMeters) {
  // Set directly on the model, so the first prompt is already in feet: 21.336 / 0.3048 = 70.00.
  line.unit = Unit::Feet;
  reply({"80"});
  emptyReplies(10);
  adjust.adjustHeights();
  const Rows lines = printedLines();
  EXPECT_EQ(lines[1], " Change upper left transmission from 70.00 to? 80");
  EXPECT_EQ(lines[2], " Change middle left transmission from 57.50 to?");
  EXPECT_EQ(lines[11], " Change underground from -2.00 to?");
  // The bare 80 is taken as feet and stored as 80 x 0.3048 = 24.384 m.
  EXPECT_EQ(line.table[1].heightM, 24.384F);
  EXPECT_EQ(line.unit, Unit::Feet);
}

TEST_F(AdjustTest, MeterSuffixSwitchesBackForTheFollowingPrompts) {
  line.unit = Unit::Feet;
  // The empty first reply leaves the unit at feet, so the prompt that receives 100m still shows
  // 57.50 and only the third changes to meters.
  reply({"", "100m"});
  emptyReplies(9);
  adjust.adjustHeights();
  const Rows lines = printedLines();
  EXPECT_EQ(lines[2], " Change middle left transmission from 57.50 to? 100m");
  EXPECT_EQ(lines[3], " Change lower left transmission from 13.72 to?");
  EXPECT_EQ(line.table[2].heightM, 100);
  EXPECT_EQ(line.unit, Unit::Meters);
}

// A length within the single range in meters can lie beyond it once shown
// in feet: the dialogue shows the product in exponent form, never "Inf".
TEST_F(AdjustTest, AnArmBeyondTheSingleRangeInFeetShowsItsExponentForm) {
  line.unit = Unit::Feet;
  // 2E+38 / 0.3048 is about 6.56E+38, above the largest float of about 3.4E+38, though the meters
  // themselves fit.
  line.table[1].armM = -2E+38F;
  emptyReplies(11);
  adjust.adjustArms();
  EXPECT_EQ(printedLines()[1], "Change upper left transmission from %-6.5616E+38 to?");
  // Showing the arm in feet must not write the converted value back.
  EXPECT_EQ(line.table[1].armM, -2E+38F);
}

TEST_F(AdjustTest, HeightOfAHundredMetersOverflowsTheLengthMask) {
  // In meters 100 needs three digits before the point and ##.## has two; the % form affects the
  // display alone and the stored height stays 100.
  line.table[1].heightM = 100;
  emptyReplies(11);
  adjust.adjustHeights();
  EXPECT_EQ(printedLines()[1], " Change upper left transmission from %100.00 to?");
  EXPECT_EQ(line.table[1].heightM, 100);
}

}  // namespace
}  // namespace quorvel::testing
