/*
 * Checks the solution report, the twelve rows from 0° to 330° and the closing lines, for ordinary
 * points and for points where no field can be given. Most tests use ReportRun, which calls the
 * report directly on a default line and returns the rows shown during its key wait. Two tests go
 * through the whole program instead, to prove that a point typed in feet and the same point typed
 * in meters end in the same rows. A full report has twenty rows: four of header at indexes 0 to 3,
 * twelve of data up to 15, a blank, two of text and the key prompt.
 */
#include "screens/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "console/console.h"
#include "engine/field_solver.h"
#include "model/line_model.h"
#include "support/scripted_device.h"

namespace quorvel {
namespace {

using testing::rowsOf;
using testing::ScriptedDevice;

const std::vector<std::string> kHeader = {
    "",
    "                            Problem Solution",
    "",
    "        THETA      X VECTOR     Y VECTOR       EMF       DIPOLE ANGLE",
};

// The twelve rows of the default table at the point "80f", "6f".
const std::vector<std::string> kDefaultRows = {
    "           0°        0.014        0.481        0.481        178.3°",
    "          30°        0.008        0.278        0.278        178.3°",
    "          60°        0.000        0.000        0.000        108.8°",
    "          90°       -0.008       -0.278        0.278        358.3°",
    "         120°       -0.014       -0.481        0.481        358.3°",
    "         150°       -0.017       -0.556        0.556        358.3°",
    "         180°       -0.014       -0.481        0.481        358.3°",
    "         210°       -0.008       -0.278        0.278        358.3°",
    "         240°       -0.000       -0.000        0.000        288.8°",
    "         270°        0.008        0.278        0.278        178.3°",
    "         300°        0.014        0.481        0.481        178.3°",
    "         330°        0.017        0.556        0.556        178.3°",
};

// Takes the first list by value, so the shared constants are not changed when the second is
// appended.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One report on a cleared screen; the rows are those shown while the report
// waits for its key.
struct ReportRun {
  // Declaration order is construction order: the report is given the console, line and solver, so
  // it must come last.
  ScriptedDevice device;
  Console console{device};
  LineModel line;
  FieldSolver solver;
  Report report{console, line, solver};

  // The default script is a single key, enough for the one wait of a report.
  explicit ReportRun(std::string_view keys = " ") : device(keys) { line.loadDefaults(); }

  std::vector<std::string> solve(float x, float y) {
    // Starts the report at the top of the screen, so that fixed row indexes hold.
    console.clearScreen();
    report.solveAndReport({x, y});
    // EXPECT is used because googletest's ASSERT macros return without a value and cannot stand in
    // a function that returns one.
    EXPECT_EQ(device.shown.size(), 1U) << "one key wait";
    EXPECT_TRUE(device.scriptDone());
    std::vector<std::string> rows = rowsOf(device.shown.back());
    // Drops the empty rows below the report, which makes the row count of 20 exact.
    while (!rows.empty() && rows.back().empty()) {
      rows.pop_back();
    }
    return rows;
  }
};

// The report screen of a whole run that types the point at the main menu.
std::vector<std::string> reportOfRun(const std::string& typed) {
  ScriptedDevice device(typed);
  Program program(device);
  program.run();
  for (const Screen& screen : device.shown) {
    std::vector<std::string> rows = rowsOf(screen);
    // The run shows several screens; the title in the second row picks out the report.
    if (rows[1] == kHeader[1]) {
      // Cuts the screen to 4 + 12 + 4 rows, the length of the expected list.
      rows.resize(kHeader.size() + kDefaultRows.size() + 4);
      return rows;
    }
  }
  // Records a failure and goes on, so the empty list can still be returned.
  ADD_FAILURE() << "no report shown";
  return {};
}

TEST(Report, ThePointTypedInFeetGivesTheExampleRowsAndClosingLines) {
  // The mean is the crest of the EMF column over the square root of 2: 0.556 / 1.414 = 0.39 mG,
  // and a tenth of that in µT.
  const std::vector<std::string> expected =
      concat(concat(kHeader, kDefaultRows), {"", "  The mean EMF at 80 feet from centerpole and 6 feet above",
                                             "  ground level is 0.39 mG or 0.039 µT.", "     Any key continues"});
  // The x and the two lines enter the point, the blank answers the report's key wait, and q is
  // left for the menu.
  EXPECT_EQ(reportOfRun("x80f\n6f\n q"), expected);
}

TEST(Report, TheSamePointTypedInMetersGivesTheSameRows) {
  const std::vector<std::string> expected =
      concat(concat(kHeader, kDefaultRows), {"", "  The mean EMF at 24.38 meters from centerpole and 1.83 meters above",
                                             "  ground level is 0.39 mG or 0.039 µT.", "     Any key continues"});
  // 80 x 0.3048 = 24.384 and 6 x 0.3048 = 1.8288, so both runs solve for the same point; only the
  // closing sentence differs.
  EXPECT_EQ(reportOfRun("x24.384\n1.8288\n q"), expected);
}

TEST(Report, AfterTheReportTheNeutralHoldsItsCrestAndTheRunKeepsTheHistory) {
  ReportRun run("k");
  run.solve(24.38401F, 1.82881F);
  // The crest, 35 A at 330, is found both in the neutral's slot of the table and in the separate
  // neutral record.
  EXPECT_EQ(run.line.table[kNeutralSlot].amps, 35);
  EXPECT_EQ(run.line.table[kNeutralSlot].phaseDeg, 330);
  EXPECT_EQ(run.line.neutral.neutralPeakAmps, 35);
  EXPECT_EQ(run.line.neutral.neutralPeakAngle, 330);
}

TEST(Report, ANegativeXFollowsTheLabelWithoutABlank) {
  ReportRun run;
  const std::vector<std::string> rows = run.solve(-24.38401F, 1.82881F);
  ASSERT_GE(rows.size(), 18U);
  EXPECT_EQ(rows[17], "  The mean EMF at-24.38 meters from centerpole and 1.83 meters above");
}

// 304.80001 m is 999.98787 feet: its hundredths are kept beyond the 16-bit
// range as within it.
TEST(Report, AThousandFeetShowWithTheirHundredths) {
  ReportRun run;
  run.line.unit = Unit::Feet;
  const std::vector<std::string> rows = run.solve(304.80001F, 1.82881F);
  ASSERT_GE(rows.size(), 18U);
  EXPECT_EQ(rows[17], "  The mean EMF at 999.99 feet from centerpole and 6 feet above");
}

TEST(Report, WithoutAnyCurrentOnlyTheGuardedStepHasADirection) {
  ReportRun run;
  // Slot 7 carries the 35 A of the default line, so this leaves no current at all.
  run.line.table[7].amps = 0;
  const std::vector<std::string> rows = run.solve(24.38401F, 1.82881F);
  ASSERT_EQ(rows.size(), 20U);
  // Only the 0° row prints an angle for a zero field; later steps say none.
  EXPECT_EQ(rows[4], "           0°        0.000        0.000        0.000        135°");
  EXPECT_EQ(rows[5], "          30°        0.000        0.000        0.000        none");
  EXPECT_EQ(rows[15], "         330°        0.000        0.000        0.000        none");
  EXPECT_EQ(rows[18], "  ground level is 00 mG or 00 µT.");
}

TEST(Report, OneConductorAloneShowsTwiceItsCurrentOverTheDistance) {
  // 25 A on the upper left alone, 5 m away: a mean of 2 x 25 / 5 = 10 mG.
  ReportRun run;
  run.line.table[7].amps = 0;
  run.line.table[1].amps = 25;
  // A conductor stands at x = -armM, so this point is 3 m to the side and 4 m below: the square
  // root of 9 + 16 is 5 m.
  const std::vector<std::string> rows = run.solve(3 - run.line.table[1].armM, run.line.table[1].heightM - 4);
  ASSERT_EQ(rows.size(), 20U);
  // The crest of 14.142 splits as 3/5 and 4/5 into 8.485 and 11.314.
  EXPECT_EQ(rows[15], "         330°        8.485       11.314       14.142        143.1°")
      << "a crest of 2 x 25 x sqrt 2 / 5 along (3, 4)";
  EXPECT_EQ(rows[18], "  ground level is 10 mG or 1 µT.");
}

struct FaultCase {
  const char* name;
  int slot;
  float amps;
  float offsetX;  // from the conductor, which is moved to the pole centre
  const char* line;
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, OneLineSayingWhyThereIsNoFieldTakesThePlaceOfTheRows) {
  const FaultCase& c = GetParam();
  ReportRun run;
  // With the arm at 0 the conductor stands at x = 0, so offsetX serves directly as the point's x.
  run.line.table[c.slot].armM = 0;
  run.line.table[c.slot].amps = c.amps;
  const std::vector<std::string> rows = run.solve(c.offsetX, run.line.table[c.slot].heightM);
  // The fault line and the key prompt follow the header at once, with no data rows and no mean.
  EXPECT_EQ(rows, concat(kHeader, {c.line, "", "     Any key continues"}));
  // The crest is 35 A in each case, even with 3E+38 A in slot 1: transmission currents do not add
  // to the neutral's.
  EXPECT_EQ(run.line.table[kNeutralSlot].amps, 35) << "the crest is still copied";
  EXPECT_EQ(run.line.table[kNeutralSlot].phaseDeg, 330);
}

// The offsets 1E-30 and 1E-20 are not zero, but their squares, 1E-60 and 1E-40, lie below the
// smallest normal float of about 1.2E-38. In the last case 3E+38 still fits a float and 3 m is an
// ordinary distance, so the message blames the currents.
INSTANTIATE_TEST_SUITE_P(
    Report, FaultTest,
    ::testing::Values(FaultCase{"OnALoadedConductor", 7, 35, 0, "  The point lies on the left distribution conductor."},
                      FaultCase{"OnATransmissionConductor", 1, 10, 0,
                                "  The point lies on the upper left transmission conductor."},
                      FaultCase{"TooCloseForTheDistance", 7, 35, 1E-30F,
                                "  The point lies too close to the left distribution conductor."},
                      FaultCase{"TooCloseForTheSumOfSquares", 5, 35, 1E-20F,
                                "  The point lies too close to the middle right transmission conductor."},
                      FaultCase{"CurrentsTooLargeAtAnOrdinaryPoint", 1, 3E+38F, 3,
                                "  The field at the point is beyond range: the currents are too large."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Report, OnTheNeutralTheLineNamesTheNeutral) {
  ReportRun run;
  const ConductorSlot& neutral = run.line.table[kNeutralSlot];
  // The neutral's slot starts without current but takes the return current during the solve, so it
  // counts as loaded.
  const std::vector<std::string> rows = run.solve(-neutral.armM, neutral.heightM);
  EXPECT_EQ(rows, concat(kHeader, {"  The point lies on the neutral conductor.", "", "     Any key continues"}));
}

TEST(Report, OnTheUndergroundCableWhenItSharesTheReturnCurrent) {
  ReportRun run;
  ConductorSlot& cable = run.line.table[kUndergroundSlot];
  // An arm other than 0 brings the cable into use; x = 2 then lies right on it.
  cable.armM = -2;
  const std::vector<std::string> rows = run.solve(2, cable.heightM);
  EXPECT_EQ(rows, concat(kHeader, {"  The point lies on the underground cable.", "", "     Any key continues"}));
  // The return current of 35 A is halved between neutral and cable: 35 / 2 = 17.5.
  EXPECT_EQ(cable.amps, 17.5F);
}

TEST(Report, OnAnIdleConductorTheReportIsOrdinary) {
  ReportRun run;
  // Slot 8 carries no current, so a distance of zero to it is no fault and all twenty rows appear.
  const std::vector<std::string> rows = run.solve(-run.line.table[8].armM, run.line.table[8].heightM);
  ASSERT_EQ(rows.size(), 20U);
  EXPECT_EQ(rows[17], "  The mean EMF at-1.07 meters from centerpole and 9.14 meters above");
}

}  // namespace
}  // namespace quorvel
