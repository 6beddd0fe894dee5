#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"

// A run in which no conductor has a voltage is magnetic only, through the
// built program, a section's and the pole's: no diameter needed, the electric quantities blank in the
// CSV and absent from the table and the summary, which says why.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// The most common magnetic study: positions, currents and phases only.
constexpr const char* kMagnetic = "x,y,amps,phase\n-5,10,1000,0\n0,10,1000,-120\n5,10,1000,120\n";

class MagneticOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file_ = ::testing::TempDir() + "/magnetic-only-" + name + ".csv";
    std::ofstream(file_) << kMagnetic;
  }
  void TearDown() override { std::remove(file_.c_str()); }

  std::string file_;
};

TEST_F(MagneticOnly, LeavesTheElectricCellsOfTheCsvBlank) {
  const Outcome outcome = runProfile("--section " + file_ + " --at 0,1 --at 5,10 --csv");
  ASSERT_EQ(outcome.status, 0);
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(outcome.out);
  ASSERT_EQ(rows.size(), 2U);
  for (const char* column : {"e_resultant_kV_m", "e_max_kV_m", "e_min_kV_m", "e_limit_ratio"}) {
    EXPECT_EQ(::quorvel::testing::cell(rows[0], column), "") << column;
    EXPECT_EQ(::quorvel::testing::cell(rows[1], column), "") << column;
  }
  EXPECT_EQ(::quorvel::testing::cell(rows[0], "status"), "ok");
  EXPECT_GT(std::stod(::quorvel::testing::cell(rows[0], "resultant_mG")), 100);
  EXPECT_EQ(::quorvel::testing::cell(rows[1], "status"), "inside-conductor");
}

TEST_F(MagneticOnly, ShowsNoElectricColumnAndSaysWhyInTheSummary) {
  const Outcome outcome = runProfile("--section " + file_ + " --from -10 --to 10 --step 10 --row -10,10");
  ASSERT_EQ(outcome.status, 0);
  const std::string header = outcome.out.substr(0, outcome.out.find('\n'));
  EXPECT_NE(header.find("resultant (mG)"), std::string::npos) << header;
  EXPECT_EQ(header.find("E "), std::string::npos) << header;
  EXPECT_EQ(outcome.out.find("electric"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("kV/m"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("\n  no conductor has a voltage: the run is magnetic only\n"), std::string::npos)
      << outcome.out;
}

// The pole with every voltage set to 0 is magnetic only as a section is;
// one voltage left keeps its electric field.
TEST(MagneticOnlyPole, LeavesTheElectricCellsBlankWhenNoSlotHasAVoltage) {
  std::string grounded;
  for (int slot = 1; slot <= 9; ++slot) {
    grounded += " --set " + std::to_string(slot) + ".kv=0";
  }
  const Outcome none = runProfile(grounded + " --at 0,1 --csv");
  ASSERT_EQ(none.status, 0);
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(none.out);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(::quorvel::testing::cell(rows[0], "e_resultant_kV_m"), "");
  EXPECT_GT(std::stod(::quorvel::testing::cell(rows[0], "resultant_mG")), 0);
  const Outcome summary = runProfile(grounded + " --at 0,1");
  EXPECT_NE(summary.out.find("\n  no conductor has a voltage: the run is magnetic only\n"), std::string::npos)
      << summary.out;

  const Outcome one = runProfile(grounded + " --set 1.kv=115 --at 0,1 --csv");
  ASSERT_EQ(one.status, 0);
  const std::vector<::quorvel::testing::CsvRow> energised = ::quorvel::testing::csvRows(one.out);
  ASSERT_EQ(energised.size(), 1U);
  EXPECT_GT(std::stod(::quorvel::testing::cell(energised[0], "e_resultant_kV_m")), 0);
}

// With a voltage anywhere, every conductor above the ground needs its
// diameter again.
TEST_F(MagneticOnly, EndsWhenAnyConductorHasAVoltage) {
  const Outcome outcome = runProfile("--section " + file_ +
                                         " --section - --at 0,1 2>&1 >/dev/null <<< "
                                         "'x,y,kv,diameter_mm' '20,10,13.8,10'",
                                     "C.UTF-8", "");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "quorvel-profile: " + file_ +
                             ":2: conductor 1 has no diameter (column diameter): every conductor above the ground "
                             "needs one for the electric field\n");
}

}  // namespace
