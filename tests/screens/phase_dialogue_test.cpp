/*
 * Runs the phase dialogue over slots 1 to 9 and checks which groups of three it accepts, what it
 * prints and what it stores. The slots form three groups, left transmission, right transmission
 * and distribution, each read in full before it is judged. A refused group prints the error and is
 * asked again by itself, starting from the values just typed, while groups already accepted stay
 * closed. Scripts therefore hold three replies per pass, and a refused pass adds three more. The
 * two transmission groups keep fractions; the distribution group stores the floor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "adjust_fixture.h"

namespace quorvel::testing {
namespace {

// Written in the encoding of this source, as printedLines returns it; the degree sign takes more
// than one byte here but one in code page 437.
constexpr const char* kTransmissionHeader = " Phase adjust 0°, 120° or 240°.";
constexpr const char* kDistributionHeader = " Phase adjust 0°,120° or 240°.";
// The printed rows are compared without trailing blanks, so this constant has none either.
constexpr const char* kError = " Error !";  // " Error ! " without its trailing blank

// The nine phases, slots 1 to 9.
std::array<float, 9> phasesOf(const LineModel& line) {
  std::array<float, 9> phases{};
  for (int slot = 1; slot <= 9; ++slot) {
    phases[static_cast<std::size_t>(slot - 1)] = line.table[slot].phaseDeg;
  }
  return phases;
}

// Each group of three holds 0, 120 and 240 once, in differing order, so all three pass without a
// change.
const std::array<float, 9> kDefaultPhases{120, 0, 240, 240, 0, 120, 120, 0, 240};

// The right transmission group follows the left without a header, so a clean run prints two
// headers, nine prompts and no error.
TEST_F(AdjustTest, NineEmptyRepliesPassTheDefaultPhases) {
  emptyReplies(9);
  adjust.adjustPhases();
  EXPECT_EQ(printedLines(), (Rows{
                                kTransmissionHeader,
                                " Change upper left transmission from 120 to?",
                                " Change middle left transmission from 0 to?",
                                " Change bottom left transmission from 240 to?",
                                " Change upper right transmission from 240 to?",
                                " Change middle right transmission from 0 to?",
                                " Change bottom right transmission from 120 to?",
                                kDistributionHeader,
                                " Change left distribution from 120 to?",
                                " Change middle distribution from 0 to?",
                                " Change right distribution from 240 to?",
                            }));
  EXPECT_EQ(phasesOf(line), kDefaultPhases);
  EXPECT_TRUE(device.scriptDone());
}

TEST_F(AdjustTest, HeadersDifferInOneBlank) {
  // Converted first so that each degree sign counts as one character; the sizes of the constants
  // themselves would be larger.
  EXPECT_EQ(cp437FromUtf8(kTransmissionHeader).size(), 31U);
  EXPECT_EQ(cp437FromUtf8(kDistributionHeader).size(), 30U);
}

TEST_F(AdjustTest, RefusedLeftGroupIsAskedAgainWithTheTypedValues) {
  // The refused values are already in the table when the second pass starts, which is why its
  // prompts show .1, 120.1 and 240.1 and not the defaults.
  reply({"0.1", "120.1", "240.1"});  // 0.1 and 120.1 are not exactly 120 apart once stored
  // All three have to be typed again, since an empty reply would keep a refused value.
  reply({"0", "120", "240"});
  emptyReplies(6);
  adjust.adjustPhases();
  EXPECT_EQ(printedLines(), (Rows{
                                kTransmissionHeader,
                                " Change upper left transmission from 120 to? 0.1",
                                " Change middle left transmission from 0 to? 120.1",
                                " Change bottom left transmission from 240 to? 240.1",
                                kError,
                                kTransmissionHeader,
                                " Change upper left transmission from .1 to? 0",
                                " Change middle left transmission from 120.1 to? 120",
                                " Change bottom left transmission from 240.1 to? 240",
                                " Change upper right transmission from 240 to?",
                                " Change middle right transmission from 0 to?",
                                " Change bottom right transmission from 120 to?",
                                kDistributionHeader,
                                " Change left distribution from 120 to?",
                                " Change middle distribution from 0 to?",
                                " Change right distribution from 240 to?",
                            }));
  EXPECT_EQ(phasesOf(line), (std::array<float, 9>{0, 120, 240, 240, 0, 120, 120, 0, 240}));
}

// The right group has no header of its own on its first pass; after an
// error it gets the transmission header. The left group is not asked again.
TEST_F(AdjustTest, RefusedRightGroupGetsTheTransmissionHeaderAndOnlyItIsAskedAgain) {
  // These three pass the left group for good; the error below leads back to slot 4, not to slot 1.
  emptyReplies(3);
  reply({"0", "0", "0"});
  // The first reply can be empty because the refused pass left 0 in slot 4; with 120 and 240 the
  // group becomes evenly spaced.
  reply({"", "120", "240"});
  emptyReplies(3);
  adjust.adjustPhases();
  EXPECT_EQ(printedLines(), (Rows{
                                kTransmissionHeader,
                                " Change upper left transmission from 120 to?",
                                " Change middle left transmission from 0 to?",
                                " Change bottom left transmission from 240 to?",
                                " Change upper right transmission from 240 to? 0",
                                " Change middle right transmission from 0 to? 0",
                                " Change bottom right transmission from 120 to? 0",
                                kError,
                                kTransmissionHeader,
                                " Change upper right transmission from 0 to?",
                                " Change middle right transmission from 0 to? 120",
                                " Change bottom right transmission from 0 to? 240",
                                kDistributionHeader,
                                " Change left distribution from 120 to?",
                                " Change middle distribution from 0 to?",
                                " Change right distribution from 240 to?",
                            }));
  // The right group ends as 0, 120, 240 instead of its default 240, 0, 120: any order of the three
  // phases will do.
  EXPECT_EQ(phasesOf(line), (std::array<float, 9>{120, 0, 240, 0, 120, 240, 120, 0, 240}));
}

// 119.9 is stored as its floor, 119, which with 0 and 240 is refused; the
// header comes before every distribution pass.
TEST_F(AdjustTest, RefusedDistributionGroupIsAskedAgainWithTheFlooredValues) {
  emptyReplies(6);
  // Only the first slot changes. The prompt of the next pass shows 119, which proves that the
  // floor was stored before the group was judged.
  reply({"119.9", "", ""});
  reply({"120", "", ""});
  adjust.adjustPhases();
  const Rows lines = printedLines();
  // One header and six transmission prompts, then header and three prompts, the error, and header
  // and three prompts again: 7 + 4 + 1 + 4 = 16.
  ASSERT_EQ(lines.size(), 16U);
  // Index 7 is the first distribution header, right after the seven transmission rows.
  EXPECT_EQ(Rows(lines.begin() + 7, lines.end()), (Rows{
                                                      kDistributionHeader,
                                                      " Change left distribution from 120 to? 119.9",
                                                      " Change middle distribution from 0 to?",
                                                      " Change right distribution from 240 to?",
                                                      kError,
                                                      kDistributionHeader,
                                                      " Change left distribution from 119 to? 120",
                                                      " Change middle distribution from 0 to?",
                                                      " Change right distribution from 240 to?",
                                                  }));
  EXPECT_EQ(phasesOf(line), kDefaultPhases);
}

TEST_F(AdjustTest, EmptyRepliesAtARefusedGroupRefuseItAgain) {
  // Makes the group 50, 0, 240, so it is refused before anything is typed.
  line.table[7].phaseDeg = 50;
  // Six replies pass the transmission groups, and two rounds of three leave the distribution group
  // as it was and are refused both times.
  emptyReplies(6 + 3 + 3);
  // Typing 0 gives 0, 0, 240. The group passes through its two zeros although it is not evenly
  // spaced.
  reply({"0", "", ""});
  adjust.adjustPhases();
  const Rows lines = printedLines();
  // The rows are strings, so the count compares the text and not the pointer.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kError), 2);
  // One header for each of the three passes: two refused and one accepted.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kDistributionHeader), 3);
  EXPECT_EQ(line.table[7].phaseDeg, 0);
  EXPECT_TRUE(device.scriptDone());
}

TEST_F(AdjustTest, TransmissionPhasesKeepTheirFractionAndDistributionPhasesFloor) {
  // Halves are exact in binary, so these stay exactly 120 apart when stored and are accepted,
  // unlike 0.1 and 120.1.
  reply({"0.5", "120.5", "240.5"});
  emptyReplies(3);
  // Tells floor from truncation: cutting -0.5 toward zero would give 0, 0, 77, whose two zeros
  // would pass at once and leave the next replies unused.
  reply({"-0.5", "0.9", "77"});  // -1, 0, 77: refused
  reply({"0", "", ""});          // 0, 0, 77: two zeros
  adjust.adjustPhases();
  // The 77 survives, because two zeros are enough to accept the distribution group whatever the
  // third phase is.
  EXPECT_EQ(phasesOf(line), (std::array<float, 9>{0.5F, 120.5F, 240.5F, 240, 0, 120, 0, 0, 77}));
}

TEST_F(AdjustTest, NegativePhaseIsShownRightAfterFrom) {
  // Plain number text puts a blank before a positive value and a minus sign in its place before a
  // negative one, so from and -120 touch.
  line.table[1].phaseDeg = -120;
  // The third reply is needed: -120, 0, 120 is evenly spaced, while the default 240 would leave a
  // gap of 240 after the middle phase.
  reply({"", "", "120"});  // -120, 0, 120
  emptyReplies(6);
  adjust.adjustPhases();
  const Rows lines = printedLines();
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines[1], " Change upper left transmission from-120 to?");
  EXPECT_EQ(lines[3], " Change bottom left transmission from 240 to? 120");
  // Stored as given, not brought into the range 0 to 360.
  EXPECT_EQ(line.table[1].phaseDeg, -120);
  EXPECT_EQ(line.table[3].phaseDeg, 120);
}

}  // namespace
}  // namespace quorvel::testing
