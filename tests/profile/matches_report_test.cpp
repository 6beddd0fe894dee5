#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "model/precision.h"
#include "profile_fixture.h"
#include "support/scripted_device.h"
#include "values/report_values.h"

// The resultant of a point is the mean field of the interactive report for
// the same table and the same replies. The interactive unit carries over
// from one reply to the next, while every profile value starts in meters,
// so the replies here are in meters until the last point, or carry a suffix. The interactive side is the real
// Program, driven by keys, and the closing line of each report is read off
// its screen; several reports in one run also show that the neutral state
// the interactive program keeps between solves does not change a mean.

namespace quorvel::profile {
namespace {

using quorvel::testing::ScriptedDevice;
using testing::fieldsOf;
using testing::runOf;

struct Point {
  std::string x;
  std::string y;
};

struct TableCase {
  std::string name;
  std::string adjustKeys;         // typed at the main menu before the points
  std::vector<std::string> sets;  // the same table for the profile
  std::vector<Point> points;
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.name; }

struct Interactive {
  std::vector<std::string> means;  // the closing line of each report, in order
  ConductorTable table;            // the table at the end of the run
};

Interactive runInteractive(const TableCase& c) {
  std::string keys = c.adjustKeys;
  for (const Point& p : c.points) {
    keys += "x" + p.x + "\n" + p.y + "\n ";
  }
  ScriptedDevice device(keys);
  Program program(device);
  program.run();
  Interactive run{{}, program.line().table};
  // A report is on the screen at exactly one wait: its own key wait.
  for (const Screen& screen : device.shown) {
    for (const std::string& row : quorvel::testing::rowsOf(screen)) {
      if (row.starts_with("  ground level is ")) {
        run.means.push_back(row);
      }
    }
  }
  return run;
}

std::string closingLine(const PointField& f) {
  return "  ground level is " + meanText(hundredths(ext(f[Quantity::Resultant]))) + " mG or " +
         meanText(microtesla(f[Quantity::Resultant])) + " µT.";
}

class ProfileResultant : public ::testing::TestWithParam<TableCase> {};

TEST_P(ProfileResultant, EqualsTheMeanOfTheInteractiveReport) {
  const TableCase& c = GetParam();
  std::vector<std::string> args = {};
  for (const std::string& set : c.sets) {
    args.push_back("--set");
    args.push_back(set);
  }
  for (const Point& p : c.points) {
    args.push_back("--at");
    args.push_back(p.x + "," + p.y);
  }
  const std::vector<PointField> fields = fieldsOf(runOf(args));
  ASSERT_EQ(fields.size(), c.points.size());

  const ProfileRun run = runOf(args);
  const Interactive interactive = runInteractive(c);
  // The same table: every field the user owns.
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    if (slot <= 9) {
      EXPECT_EQ(run.pole[slot].phaseDeg, interactive.table[slot].phaseDeg) << "slot " << slot;
      EXPECT_EQ(run.pole[slot].amps, interactive.table[slot].amps) << "slot " << slot;
    }
    EXPECT_EQ(run.pole[slot].armM, interactive.table[slot].armM) << "slot " << slot;
    EXPECT_EQ(run.pole[slot].heightM, interactive.table[slot].heightM) << "slot " << slot;
  }
  std::vector<std::string> expected;
  for (const PointField& f : fields) {
    ASSERT_EQ(f.status, PointStatus::Ok) << pointClause(f, slotPhrases());
    expected.push_back(closingLine(f));
  }
  EXPECT_EQ(interactive.means, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ProfileResultant,
    ::testing::Values(
        TableCase{
            "DefaultTable", "", {}, {{"0", "1"}, {"-3.5", "8.2"}, {"1.0668m", "12"}, {"-40", "0"}, {"80f", "6f"}}},
        TableCase{"ChangedTable",
                  // Phases: left circuit 0, 120, 240; distribution 0, 240, 120.
                  // Currents: 100 A on the left circuit, 50 A on the left
                  // distribution phase (the dialogue adds 0.0002 to slot 7
                  // and 0.0001 to slot 8). Heights: slot 1 at 30 ft. Arms:
                  // the underground cable at 1.5 m, so it shares the neutral
                  // current.
                  std::string("a") + "p0\n120\n240\n\n\n\n0\n240\n120\n" + "i100\n\n50\n\n\n" + "h30f\n" +
                      std::string(10, '\n') + "a" + std::string(10, '\n') + "1.5m\n" + "e",
                  {"1.phase=0", "2.phase=120", "3.phase=240", "7.phase=0", "8.phase=240", "9.phase=120", "1.amps=100",
                   "2.amps=100", "3.amps=100", "7.amps=50.0002", "8.amps=0.0001", "1.height=30f", "11.arm=1.5"},
                  {{"2m", "3m"}, {"-1.5m", "-0.5m"}, {"10m", "20m"}, {"80f", "6f"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::profile
