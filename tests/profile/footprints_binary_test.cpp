#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"
#include "values/plan_polygon.h"

// Footprints over a plan grid of lines in three dimensions, through the
// built program: the highest field within each, in the summary and as CSV,
// against the grid's own rows; the plan map drawn with them; the files and
// runs that are refused.

namespace {

using ::quorvel::PlanPoint;
using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;
using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

// A line of two conductors 6 m either side of its towers' centres, turning
// at its second tower, the first span sagging 6 m.
constexpr const char* kTowers =
    "line,tower,x,y,rotation,conductor,offset,height,amps,phase,sag\n"
    "L1,1,-100,-30,0,A,-6,20,800,0,6\n"
    "L1,1,-100,-30,0,B,6,20,800,180,6\n"
    "L1,2,0,0,20,A,-6,20,,,\n"
    "L1,2,0,0,20,B,6,20,,,\n"
    "L1,3,100,60,30,A,-6,20,,,\n"
    "L1,3,100,60,30,B,6,20,,,\n";

// A concave yard and a house whose corners stand on the grid's points, so
// that the points along their edges at the grid's step are grid points:
// the highest within each is the grid's own; a shed between the points.
constexpr const char* kFootprints =
    "name,x,y\n"
    "yard,-80,10\nyard,-40,10\nyard,-40,20\nyard,-60,20\nyard,-60,40\nyard,-80,40\n"
    "house,20,-30\nhouse,40,-30\nhouse,40,-20\nhouse,20,-20\n"
    "shed,61,-11\nshed,63,-11\nshed,63,-9\n";

constexpr const char* kGrid = "--grid -120:120:5,-60:80:5 --height 1";

class Footprints : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string base =
        ::testing::TempDir() + "/footprints-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    towers_ = base + "-towers.csv";
    footprints_ = base + "-footprints.csv";
    out_ = base + "-out.csv";
    std::ofstream(towers_) << kTowers;
    std::ofstream(footprints_) << kFootprints;
  }
  void TearDown() override {
    for (const std::string& path : {towers_, footprints_, out_}) {
      std::remove(path.c_str());
    }
  }

  [[nodiscard]] std::string fileText(const std::string& path) const {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string towers_;
  std::string footprints_;
  std::string out_;
};

std::vector<PlanPoint> cornersOf(const std::string& name) {
  std::vector<PlanPoint> corners;
  for (const CsvRow& row : csvRows(kFootprints)) {
    if (cell(row, "name") == name) {
      corners.push_back({std::stod(cell(row, "x")), std::stod(cell(row, "y"))});
    }
  }
  return corners;
}

TEST_F(Footprints, GiveTheHighestWithinEachAsTheGridsRowsDo) {
  const Outcome grid = runProfile("--towers " + towers_ + " " + kGrid + " --csv");
  ASSERT_EQ(grid.status, 0);
  const Outcome run =
      runProfile("--towers " + towers_ + " " + kGrid + " --footprints " + footprints_ + " --footprints-csv " + out_);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::vector<CsvRow> judged = csvRows(fileText(out_));
  ASSERT_EQ(judged.size(), 3U);
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string name = k == 0 ? "yard" : "house";
    const std::vector<PlanPoint> corners = cornersOf(name);
    double highest = -1;
    std::size_t points = 0;
    for (const CsvRow& row : csvRows(grid.out)) {
      const PlanPoint p{std::stod(cell(row, "x_m")), std::stod(cell(row, "y_m"))};
      if (quorvel::isWithinPolygon(corners, p)) {
        highest = std::max(highest, std::stod(cell(row, "resultant_mG")));
        ++points;
      }
    }
    ASSERT_GT(points, 10U) << name;
    EXPECT_EQ(cell(judged[k], "footprint"), name);
    EXPECT_EQ(cell(judged[k], "quantity"), "resultant_mG");
    EXPECT_EQ(std::stod(cell(judged[k], "value")), highest) << name;
    EXPECT_EQ(cell(judged[k], "z_m"), "1");
    // Each grid point on an edge is judged twice, as a grid point and as a
    // point along the edge.
    EXPECT_GT(std::stoul(cell(judged[k], "points")), points) << name;
    EXPECT_NE(run.out.find("footprint \"" + name + "\": highest resultant "), std::string::npos) << run.out;
  }
  // The shed holds no grid point: its edges alone are judged.
  EXPECT_EQ(cell(judged[2], "footprint"), "shed");
  EXPECT_EQ(cell(judged[2], "points"), "3");
  EXPECT_GT(std::stod(cell(judged[2], "value")), 0);
}

TEST_F(Footprints, AreDrawnOnThePlanMapWithTheTowers) {
  const std::string svg = out_ + ".svg";
  const Outcome run = runProfile("--towers " + towers_ + " " + kGrid + " --footprints " + footprints_ + " --svg " +
                                 svg + " --limit 20mG");
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string picture = fileText(svg);
  std::remove(svg.c_str());
  for (const std::string text : {"yard", "house", "shed", "L1 T1", "L1 T2", "L1 T3", "N", "x, to the east (m)"}) {
    EXPECT_NE(picture.find(">" + text + "</text>"), std::string::npos) << text;
  }
  EXPECT_NE(picture.find("height 1 m"), std::string::npos);
}

TEST_F(Footprints, TheMapNamesTowersByTheFilesOwnNumbers) {
  // Towers numbered 10, 20 and 30, the last one's rows first, with a
  // one-sided cross-arm.
  std::ofstream(towers_) << "line,tower,x,y,rotation,conductor,offset,height,amps,phase\n"
                            "L1,30,100,60,30,A,4,20,,\nL1,30,100,60,30,B,9,20,,\n"
                            "L1,10,-100,-30,0,A,4,20,800,0\nL1,10,-100,-30,0,B,9,20,800,180\n"
                            "L1,20,0,0,20,A,4,20,,\nL1,20,0,0,20,B,9,20,,\n";
  const std::string svg = out_ + ".svg";
  const Outcome run = runProfile("--towers " + towers_ + " " + kGrid + " --svg " + svg);
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string picture = fileText(svg);
  std::remove(svg.c_str());
  for (const std::string text : {"L1 T10", "L1 T20", "L1 T30"}) {
    EXPECT_NE(picture.find(">" + text + "</text>"), std::string::npos) << text;
  }
  for (const std::string text : {"L1 T1", "L1 T2", "L1 T3"}) {
    EXPECT_EQ(picture.find(">" + text + "</text>"), std::string::npos) << text;
  }
}

TEST_F(Footprints, AreRefusedWhereTheyCannotBeJudged) {
  const std::string bad = footprints_ + ".bad";
  std::ofstream(bad) << "name,x,y\na,0,0\na,10,10\na,10,0\na,0,10\n";
  struct Refusal {
    std::string arguments;
    std::string message;
  };
  std::vector<Refusal> cases{
      {"--towers " + towers_ + " " + kGrid + " --footprints " + bad,
       bad + ":4: footprint \"a\": its edge from line 4 meets its edge from line 2"},
      {"--towers " + towers_ + " --at 0,0,1 --footprints " + footprints_,
       "--footprints " + footprints_ + ": needs a plan grid"},
      {"--grid -10:10:1,0:10:1 --footprints " + footprints_, "--footprints " + footprints_ + ": needs a plan grid"},
      {"--towers " + towers_ + " " + kGrid + " --footprints-csv " + out_,
       "--footprints-csv " + out_ + ": needs --footprints"},
  };
  cases.push_back({"--scenario a --towers " + towers_ + " --scenario b --towers " + towers_ + " " + kGrid +
                       " --footprints " + footprints_ + " --footprints-csv " + out_,
                   "--footprints-csv " + out_ + ": writes the footprints of one run"});
  for (const Refusal& c : cases) {
    const Outcome outcome = runProfile(c.arguments, "C.UTF-8", "2>&1");
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.out.find(c.message), std::string::npos) << outcome.out;
  }
  std::remove(bad.c_str());
}

}  // namespace
