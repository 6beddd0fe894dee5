/*
 * Draws the assignments table from a line model onto a scripted console and compares it row by row
 * with expected text. The default table is checked in both units, then single slots are changed to
 * push fields out of their usual columns. The model is the only input, so a test changes line
 * before it calls the screen.
 */
#include "screens/assignments_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "model/line_model.h"
#include "support/expected_text.h"
#include "support/scripted_device.h"

namespace quorvel {
namespace {

using ::quorvel::testing::kDefaultFeet;
using ::quorvel::testing::kDefaultMeters;
using ::quorvel::testing::Rows;

using testing::rowsOf;
using testing::ScriptedDevice;
// Rows 1 to 24 of the expected screen: the given rows, then empty ones.
Rows padded(Rows rows) {
  // Resizing fills up with empty strings, so leftover text below the table also fails the
  // comparison.
  rows.resize(kTextRows);
  return rows;
}

class AssignmentsScreenTest : public ::testing::Test {
 protected:
  // Loads the table but does not clear the screen, so device.clears counts only what the code
  // under test does.
  AssignmentsScreenTest() { line.loadDefaults(); }

  ScriptedDevice device;
  Console console{device};
  LineModel line;
  AssignmentsScreen screen{console, line};
};

TEST_F(AssignmentsScreenTest, ShowsTheDefaultTableInMetersRowForRow) {
  screen.showAssignments();
  EXPECT_EQ(rowsOf(console.screen()), padded(kDefaultMeters));
  EXPECT_EQ(console.screen().cursor, (Cursor{19, 1, false}));
}

// An additional empty row at the end looks the same as the padding, so the cursor on row 20
// instead of 19 is what reveals it.
TEST_F(AssignmentsScreenTest, ShowsTheDefaultTableInFeetWithOneMoreEmptyRow) {
  line.unit = Unit::Feet;
  screen.showAssignments();
  EXPECT_EQ(rowsOf(console.screen()), padded(kDefaultFeet));
  EXPECT_EQ(console.screen().cursor, (Cursor{20, 1, false}));
}

// Feet exist only in the display: 21.336 m times 3.2808 is shown as 70.00, while the table keeps
// its meters. Exact comparison is right here because the values must not be touched at all.
TEST_F(AssignmentsScreenTest, ChangesNoValueOfTheLineModel) {
  line.unit = Unit::Feet;
  screen.showAssignments();
  EXPECT_EQ(line.table[1].armM, -2.438F);
  EXPECT_EQ(line.table[1].heightM, 21.336F);
  EXPECT_EQ(unitFactor(line.unit), 3.2808F);
}

// The screen begins with an empty row of its own, so the title lands on row 3 below the kept line.
TEST_F(AssignmentsScreenTest, ShowAssignmentsDrawsAtTheCursorWithoutClearing) {
  console.printText("kept", Ending::EndLine);
  screen.showAssignments();
  const Rows rows = rowsOf(console.screen(), 1, 3);
  EXPECT_EQ(rows, (Rows{"kept", "", "                       Quorvel"}));
  EXPECT_EQ(device.clears, 0);
}

// 30 lines are more than the 24 text rows hold, so the cursor is at the bottom, and drawing
// without a clear would scroll.
TEST_F(AssignmentsScreenTest, ClearAndShowClearsFirstAndStartsAtRowOne) {
  for (int i = 0; i < 30; ++i) {
    console.printText("an earlier screen", Ending::EndLine);
  }
  screen.clearAndShowAssignments();
  EXPECT_EQ(device.clears, 1);
  EXPECT_EQ(rowsOf(console.screen()), padded(kDefaultMeters));
}

// One slot changed from the defaults, and the rows that slot 1 then fills.
struct RowCase {
  const char* name;
  std::function<void(LineModel&)> change;
  // Where the height spills over, the next slot is listed too, to show that it starts on a fresh
  // row.
  Rows rows;  // from row 5 on
};

void PrintTo(const RowCase& rowCase, std::ostream* os) { *os << rowCase.name; }

class AssignmentsRowTest : public AssignmentsScreenTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(AssignmentsRowTest, LaysTheSlotOutByTheZones) {
  GetParam().change(line);
  screen.showAssignments();
  const Rows& expected = GetParam().rows;
  // The number of expected rows sets the range: three rows compare rows 5 to 7.
  EXPECT_EQ(rowsOf(console.screen(), 5, 4 + static_cast<int>(expected.size())), expected);
}

// Fields start at zones 14 columns apart: 29, 43, 57 and 71. A current of 0.00 ends in column 41,
// so the arm takes zone 43. %1200.00 ends in column 43, so the arm moves to 57 and the height to
// 71, where its number no longer fits the row.
INSTANTIATE_TEST_SUITE_P(
    EdgeRows, AssignmentsRowTest,
    ::testing::Values(
        // "  Amps " still starts at column 29 after a phase with a minus sign.
        RowCase{"NegativePhaseLeavesNoBlankAfterTheWord",
                [](LineModel& l) { l.table[1].phaseDeg = -1; },
                {"  Upper left     Phase-1°     Amps   0.00    Arm  -2.44    Height  21.34"}},
        // A 7-character phase text ends past column 28: the zone at 43
        // takes "  Amps ", and the height starts in column 80.
        RowCase{"LongPhaseMovesTheFieldsAndRunsTheHeightOntoTheNextRow",
                [](LineModel& l) { l.table[1].phaseDeg = 120.5F; },
                {"  Upper left     Phase 120.5°               Amps   0.00    Arm  -2.44    Height", " 21.34",
                 "  Middle left    Phase 0°     Amps   0.00    Arm  -2.44    Height  17.53"}},
        RowCase{"OverflowingCurrentMovesTheArmToTheLastZone",
                [](LineModel& l) { l.table[1].amps = 1200; },
                {"  Upper left     Phase 120°   Amps %1200.00                Arm  -2.44    Height", " 21.34",
                 "  Middle left    Phase 0°     Amps   0.00    Arm  -2.44    Height  17.53"}},
        RowCase{"ArmOfTenThousandOverflowsTheColumnMask",
                [](LineModel& l) { l.table[1].armM = 10000; },
                {"  Upper left     Phase 120°   Amps   0.00    Arm%10000.00    Height  21.34",
                 "  Middle left    Phase 0°     Amps   0.00    Arm  -2.44    Height  17.53"}},
        RowCase{"CurrentBelowOneShowsAZeroBeforeThePoint",
                [](LineModel& l) { l.table[1].amps = 0.35F; },
                {"  Upper left     Phase 120°   Amps   0.35    Arm  -2.44    Height  21.34"}},
        RowCase{"NegativeCurrentShowsItsSign",
                [](LineModel& l) { l.table[1].amps = -5; },
                {"  Upper left     Phase 120°   Amps  -5.00    Arm  -2.44    Height  21.34"}},
        RowCase{"ArmBeyondTheSingleRangeInFeetShowsItsExponentForm",
                [](LineModel& l) {
                  l.unit = Unit::Feet;
                  // Fits a single in meters, but in feet it is -6.5616E+38, beyond the limit of
                  // about 3.4E+38; the row must show that number and not an infinity.
                  l.table[1].armM = -2E+38F;
                },
                {"  Upper left     Phase 120°   Amps   0.00    Arm%-6.5616E+38    Height  70.00"}},
        RowCase{"NegativeHeightOfMinusAThousandOverflows",
                [](LineModel& l) { l.table[1].heightM = -1000; },
                {"  Upper left     Phase 120°   Amps   0.00    Arm  -2.44    Height%-1000.00"}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

// Both slots get the same phase and current, so their rows differ only in name, arm and height.
// These two rows say Peak where the others say Phase.
TEST_F(AssignmentsScreenTest, NeutralAndUndergroundShowTheComputedCrest) {
  line.table[kNeutralSlot].phaseDeg = 95;
  line.table[kNeutralSlot].amps = 12.5F;
  line.table[kUndergroundSlot].phaseDeg = 95;
  line.table[kUndergroundSlot].amps = 12.5F;
  screen.showAssignments();
  EXPECT_EQ(rowsOf(console.screen(), 16, 17),
            (Rows{"  Neutral        Peak  95°    Amps  12.50    Arm   0.61    Height   6.10",
                  "  Underground    Peak  95°    Amps  12.50    Arm   0.00    Height  -0.61"}));
}

}  // namespace
}  // namespace quorvel
