#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// The built program searching the phasing of a line: the best arrangement
// it writes with --write-section gives, read back as a section, the field
// at the edges that its table claims, and --check says whether even the
// best exceeds the limit.

namespace {

using ::quorvel::profile::testing::Outcome;

// The program's output with its messages, as a terminal shows them.
Outcome run(const std::string& arguments) {
  return ::quorvel::profile::testing::runProfile(arguments, "C.UTF-8", "2>&1");
}

using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

class PhasingBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test its own files: the tests run side by side.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    line_ = ::testing::TempDir() + "/phasing-line-" + name + ".csv";
    best_ = ::testing::TempDir() + "/phasing-best-" + name + ".csv";
    std::ofstream(line_) << "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,resistance_ohm_mi,gmr_in\n"
                            "A1,west,-32,55,600,0,230,1.108,,\n"
                            "B1,west,-32,75,600,-120,230,1.108,,\n"
                            "C1,west,-32,95,600,120,230,1.108,,\n"
                            "A2,east,-8,55,600,0,230,1.108,,\n"
                            "B2,east,-8,75,600,-120,230,1.108,,\n"
                            "C2,east,-8,95,600,120,230,1.108,,\n"
                            "SW,,-20,115,,,0,0.5,2.5,0.0814\n";
  }
  void TearDown() override {
    std::remove(line_.c_str());
    std::remove(best_.c_str());
  }
  std::string line_;
  std::string best_;
};

TEST_F(PhasingBinary, WritesTheBestArrangementWithTheFieldItClaims) {
  const Outcome search =
      run("--section " + line_ + " --row -60f,40f --height 3f --optimise-phasing --csv " + "--write-section " + best_);
  ASSERT_EQ(search.status, 0) << search.out;
  const std::vector<CsvRow> rows = csvRows(search.out);
  ASSERT_EQ(rows.size(), 11U) << search.out;
  const CsvRow& best = rows[1];
  ASSERT_EQ(cell(best, "rank"), "1") << search.out;
  // The best's conductors read back, solved at the two edges.
  const Outcome again = run("--section " + best_ + " --at -60f,3f --at 40f,3f --csv");
  ASSERT_EQ(again.status, 0) << again.out;
  const std::vector<CsvRow> points = csvRows(again.out);
  ASSERT_EQ(points.size(), 2U) << again.out;
  const double first = std::stod(cell(points[0], "resultant_mG"));
  const double second = std::stod(cell(points[1], "resultant_mG"));
  EXPECT_NEAR(std::stod(cell(best, "b_edge1_mG")), first, 1e-12 * first);
  EXPECT_NEAR(std::stod(cell(best, "b_edge2_mG")), second, 1e-12 * second);
  EXPECT_NEAR(std::stod(cell(best, "objective_mG")), std::max(first, second), 1e-12 * first);
  // It is lower than the present arrangement's.
  EXPECT_LT(std::stod(cell(best, "objective_mG")), std::stod(cell(rows[0], "objective_mG")));
}

TEST_F(PhasingBinary, EndsWithStatusThreeWhenEvenTheBestExceedsTheLimit) {
  EXPECT_EQ(run("--section " + line_ + " --row -60f,40f --optimise-phasing --check").status, 0);
  EXPECT_EQ(run("--section " + line_ + " --row -60f,40f --optimise-phasing --check --limit 1mG").status, 3);
  EXPECT_EQ(run("--section " + line_ + " --row -60f,40f --optimise-phasing --limit 1mG").status, 0);
  EXPECT_EQ(run("--section " + line_ + " --row -60f,40f --optimise-phasing=e --check --limit 1mG").status, 0);
}

TEST_F(PhasingBinary, RefusesInOneLineWithStatusTwo) {
  const Outcome refused = run("--section " + line_ + " --optimise-phasing");
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.out.starts_with("quorvel-profile: --optimise-phasing: needs --row")) << refused.out;
  EXPECT_EQ(std::count(refused.out.begin(), refused.out.end(), '\n'), 1);
  // Below the ground there is no electric field to keep low.
  const Outcome underground = run("--section " + line_ + " --at 0,-1 --optimise-phasing=e");
  EXPECT_EQ(underground.status, 2);
  EXPECT_EQ(underground.out, "quorvel-profile: --optimise-phasing: no point has an electric field to keep low\n");
}

}  // namespace

namespace {

// An energised conductor with a resistance and no gmr: a plain run takes
// it (only a grounded wire's earth-return impedance needs the gmr), and so
// does every other mode over the same conductors.
class EnergisedWithResistance : public ::testing::TestWithParam<std::string> {};

TEST_P(EnergisedWithResistance, IsTakenByEveryMode) {
  // Each mode its own file: the tests run side by side.
  const std::string file =
      ::testing::TempDir() + "/energised-resistance-" + std::to_string(std::hash<std::string>{}(GetParam())) + ".csv";
  std::ofstream(file) << "name,circuit,x,y,amps,phase,kv,diameter_mm,resistance_ohm_km\n"
                         "A1,A,-6,12,800,0,138,25,0.1\nA2,A,0,12,800,-120,138,25,0.1\n"
                         "A3,A,6,12,800,120,138,25,0.1\n";
  const Outcome outcome = run("--section " + file + " " + GetParam());
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out.find("quorvel-profile:"), std::string::npos) << outcome.out;
  std::remove(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, EnergisedWithResistance,
                         ::testing::Values("--row -20,20 --at 0,1", "--row -20,20 --optimise-phasing",
                                           "--row -20,20 --optimise-phasing=e", "--row -20,20 --optimise-phasing=both",
                                           "--at 0,1 --optimise-phasing", "--conductors",
                                           "--row -20,20 --edge-limit 20mG --find-clearance A"),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

}  // namespace
