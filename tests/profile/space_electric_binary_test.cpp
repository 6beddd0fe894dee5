#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// The electric field of lines in three dimensions through the built
// program: its columns, its agreement with the cross-section it becomes,
// the summary, --conductors, and a run without a voltage left magnetic.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

Outcome run(const std::string& arguments) {
  return ::quorvel::profile::testing::runProfile(arguments, "C.UTF-8", "2>/dev/null");
}

std::string written(const std::string& name, const std::string& text) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string path = ::testing::TempDir() + "/space-electric-" + ::quorvel::testing::nameOf(test) + "-" + name;
  std::ofstream(path) << text;
  return path;
}

double number(const CsvRow& row, const std::string& column) { return std::stod(cell(row, column)); }

// A level 230 kV line along y of two spans of 200 m (no sag), its phases
// at x = -6, 0, 6 and 15 m up, a shield wire at 21 m; `kv` its voltage.
std::string levelLine(const std::string& kv) {
  std::string text = "line,tower,x,y,rotation,conductor,offset,height,amps,phase,kv,diameter_mm,sag\n";
  const char* rows[] = {"a,-6,15,400,0,", "b,0,15,400,-120,", "c,6,15,400,120,", "sky,0,21,0,0,"};
  for (int tower = 1; tower <= 3; ++tower) {
    for (const char* r : rows) {
      std::string row = r;
      const bool first = tower == 1;
      const bool shield = row.rfind("sky", 0) == 0;
      // Tower rows after the first leave the electrical columns blank.
      const std::string place = row.substr(0, row.find(',', row.find(',', row.find(',') + 1) + 1) + 1);
      text += "L," + std::to_string(tower) + ",0," + std::to_string((tower - 1) * 200) + ",90," +
              (first ? row + (shield ? "0,12.7," : kv + ",25.4,") : place + ",,,,") + (tower < 3 ? "0" : "") + "\n";
    }
  }
  return text;
}

// The same conductors as a cross-section across the line.
const char* const kCrossSection =
    "x,y,amps,phase,kv,diameter_mm\n-6,15,400,0,230,25.4\n0,15,400,-120,230,25.4\n6,15,400,120,230,25.4\n"
    "0,21,0,0,0,12.7\n";

TEST(SpaceElectricRun, ComponentsAreColumnsAndMakeTheResultant) {
  const std::string towers = written("towers.csv", levelLine("230"));
  const Outcome outcome = run("--towers " + towers + " --at 0,200,1 --at 10,100,2 --at 3,50,14 --csv");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::vector<CsvRow> rows = csvRows(outcome.out);
  ASSERT_EQ(rows.size(), 3U);
  for (const CsvRow& row : rows) {
    const double ex = number(row, "ex_kV_m");
    const double ey = number(row, "ey_kV_m");
    const double ez = number(row, "ez_kV_m");
    const double resultant = number(row, "e_resultant_kV_m");
    EXPECT_GT(resultant, 0.05);
    EXPECT_NEAR(std::sqrt(ex * ex + ey * ey + ez * ez), resultant, 1e-12 * resultant);
    EXPECT_LE(number(row, "e_max_kV_m"), resultant * (1 + 1e-12));
    EXPECT_NEAR(number(row, "e_limit_ratio") * 250.0 / 60, resultant, 1e-9 * resultant);
  }
}

// Going on beyond both end towers with the cross-section's charges, the
// line is that cross-section: its electric field at any point is the
// section's at the same place across it.
TEST(SpaceElectricRun, AContinuedLevelLineIsItsCrossSection) {
  const std::string towers = written("towers.csv", levelLine("230"));
  const std::string section = written("section.csv", kCrossSection);
  const Outcome space =
      run("--towers " + towers + " --line-ends continue --at -20,30,1 --at 3,200,1 --at 9,390,4 --csv");
  const Outcome flat = run("--section " + section + " --at -20,1 --at 3,1 --at 9,4 --csv");
  ASSERT_EQ(space.status, 0) << space.out;
  ASSERT_EQ(flat.status, 0) << flat.out;
  const std::vector<CsvRow> s = csvRows(space.out);
  const std::vector<CsvRow> f = csvRows(flat.out);
  ASSERT_EQ(s.size(), 3U);
  ASSERT_EQ(f.size(), 3U);
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (const std::string column : {"e_resultant_kV_m", "e_max_kV_m", "e_min_kV_m"}) {
      const double expected = number(f[i], column);
      EXPECT_NEAR(number(s[i], column), expected, 1e-6 * number(f[i], "e_resultant_kV_m")) << column << " " << i;
    }
    // Nothing along the line.
    EXPECT_LT(number(s[i], "ey_kV_m"), 1e-9 * number(f[i], "e_resultant_kV_m")) << i;
  }
}

TEST(SpaceElectricRun, TheSummaryNamesThePiecesAndTheElectricField) {
  const std::string towers = written("towers.csv", levelLine("230"));
  const Outcome outcome = run("--towers " + towers + " --at 0,200,1");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_NE(outcome.out.find("their charges solved on "), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("(dense Cholesky)"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("highest electric field:"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("the magnetic field alone is solved"), std::string::npos) << outcome.out;
}

TEST(SpaceElectricRun, WithoutAVoltageTheRunStaysMagnetic) {
  const std::string towers = written("towers.csv", levelLine("0"));
  const Outcome outcome = run("--towers " + towers + " --at 0,200,1 --csv");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')),
            "x_m,y_m,z_m,resultant_mG,resultant_uT,max_mG,min_mG,bx_mG,by_mG,bz_mG,limit_ratio,conductor,status");
  const Outcome summary = run("--towers " + towers + " --at 0,200,1");
  EXPECT_NE(summary.out.find("the magnetic field alone is solved"), std::string::npos) << summary.out;
}

// --check judges the electric field too: a limit below the field there.
TEST(SpaceElectricRun, CheckJudgesTheElectricField) {
  const std::string towers = written("towers.csv", levelLine("230"));
  const Outcome within = run("--towers " + towers + " --at 10,100,1 --check");
  const Outcome beyond = run("--towers " + towers + " --at 10,100,1 --check --limit 0.1kV/m");
  EXPECT_EQ(within.status, 0) << within.out;
  EXPECT_EQ(beyond.status, 3) << beyond.out;
}

TEST(SpaceElectricRun, ConductorsGiveTheirHighestGradientAndWhere) {
  const std::string towers = written("towers.csv", levelLine("230"));
  const Outcome outcome = run("--towers " + towers + " --line-ends continue --conductors --csv");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  const std::vector<CsvRow> rows = csvRows(outcome.out);
  ASSERT_EQ(rows.size(), 4U);
  // The middle phase, between the others, carries the most charge.
  EXPECT_GT(number(rows[1], "max_gradient_kV_cm"), number(rows[0], "max_gradient_kV_cm"));
  EXPECT_EQ(cell(rows[1], "x_m"), "0");
  EXPECT_NEAR(number(rows[1], "z_m"), 15, 1e-9);
  EXPECT_GE(number(rows[1], "y_m"), 0);
  EXPECT_LE(number(rows[1], "y_m"), 400);
}

}  // namespace
