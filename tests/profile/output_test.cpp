#include "profile/output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "profile/profile_error.h"
#include "profile_fixture.h"

namespace quorvel::profile {
namespace {

using testing::fieldsOf;
using testing::runOf;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(CsvOutput, HasTheHeaderAndEveryValueToFullPrecision) {
  const ProfileRun run = runOf({"--at", "80f,6f", "--limit", "250mG"});
  const std::vector<PointField> fields = fieldsOf(run);
  const std::vector<std::string> lines = linesOf(csvText(fields));
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], "x_m,y_m,resultant_mG,resultant_uT,max_mG,min_mG,limit_ratio");
  std::istringstream row(lines[1]);
  std::vector<double> values;
  for (std::string cell; std::getline(row, cell, ',');) {
    values.push_back(std::stod(cell));
  }
  ASSERT_EQ(values.size(), 7U);
  EXPECT_EQ(static_cast<float>(values[0]), fields[0].point.x);
  EXPECT_EQ(static_cast<float>(values[1]), fields[0].point.y);
  EXPECT_EQ(static_cast<float>(values[2]), fields[0].resultantMg);
  EXPECT_EQ(values[3], fields[0].resultantUt);
  EXPECT_EQ(values[4], fields[0].ellipse.maxMg);
  EXPECT_EQ(values[5], fields[0].ellipse.minMg);
  EXPECT_EQ(values[6], fields[0].ellipse.maxMg / 250);
}

TEST(CsvOutput, LeavesTheValuesOfAPointOnAConductorEmpty) {
  // x = -(-2.438) - 1E-05 puts the point exactly on the upper left conductor
  // once the offset is added: its arm is -2.438 and its height 21.336.
  ProfileRun run = runOf({"--set", "1.amps=10", "--at", "0,1"});
  run.points = {{2.438F, 21.336F}};
  const std::vector<PointField> fields = fieldsOf(run);
  ASSERT_TRUE(fields[0].skipped);
  EXPECT_EQ(*fields[0].skipped, "the point lies on the upper left transmission conductor");
  EXPECT_EQ(linesOf(csvText(fields)).at(1), "2.43799996,21.3360004,,,,,");
}

TEST(CsvOutput, BlamesTheCurrentsWhenNoConductorIsNearEnoughToExplainTheOverflow) {
  const ProfileRun run = runOf({"--set", "1.amps=3e38", "--at", "3,10"});
  const std::vector<PointField> fields = fieldsOf(run);
  ASSERT_TRUE(fields[0].skipped);
  EXPECT_EQ(*fields[0].skipped, "the field is beyond range: the currents are too large");
}

TEST(Summary, GivesTheHighestValuesWhereTheyOccurAndTheMargin) {
  const ProfileRun run = runOf({"--at", "-10,1", "--at", "-1,1", "--at", "10,1", "--limit", "5mG"});
  const std::vector<PointField> fields = fieldsOf(run);
  // Under the conductors the field is highest; 5 mG is below it.
  ASSERT_GT(fields[1].resultantMg, fields[0].resultantMg);
  ASSERT_GT(fields[1].resultantMg, fields[2].resultantMg);
  ASSERT_GT(fields[1].ellipse.maxMg, 5);
  const std::vector<std::string> lines = linesOf(summaryText(fields, run.limit));
  ASSERT_EQ(lines.size(), 7U);
  char expected[200];
  EXPECT_EQ(lines[2], "  points: 3");
  std::snprintf(expected, sizeof expected, "  highest resultant:     %.2f mG (%.3f µT) at x = -1.00 m, y = 1.00 m",
                static_cast<double>(fields[1].resultantMg), static_cast<double>(fields[1].resultantMg) / 10);
  EXPECT_EQ(lines[3], expected);
  std::snprintf(expected, sizeof expected, "  highest maximum field: %.2f mG (%.3f µT) at x = -1.00 m, y = 1.00 m",
                fields[1].ellipse.maxMg, fields[1].ellipse.maxMg / 10);
  EXPECT_EQ(lines[4], expected);
  EXPECT_EQ(lines[5], "  limit: 0.5 µT (5 mG)");
  std::snprintf(expected, sizeof expected,
                "  margin: the highest maximum field EXCEEDS the limit by %.2f mG (%.4g times the limit)",
                fields[1].ellipse.maxMg - 5, fields[1].ellipse.maxMg / 5);
  EXPECT_EQ(lines[6], expected);
}

// Two points 0 and 10 m out, at fields 8 and 4 mG (resultant) over 6 and
// 2 mG (maximum), drawn 10 columns by 4 rows on a scale to 10 mG: a row is
// 2.5 mG, so the 6 mG bar is two full cells and three eighths, and the
// columns between the points follow the straight line between them.
std::vector<PointField> twoPoints() {
  PointField a;
  a.point = {0, 1};
  a.resultantMg = 8;
  a.ellipse = {6, 1};
  PointField b;
  b.point = {10, 1};
  b.resultantMg = 4;
  b.ellipse = {2, 1};
  return {a, b};
}

TEST(Plot, DrawsBarsMarksAxesAndTheLimitIntoAFixedSizeInUnicode) {
  const ExposureLimit limit{5, "5 mG"};
  EXPECT_EQ(plotText(twoPoints(), limit, PlotSize{10, 4}, true),
            "          field (mG)\n"
            "      10 ┤•\n"
            "       5 ┤▃•••••••──\n"
            "         │███▇▅▄▃▂••\n"
            "         │█████████▆\n"
            "       0 └┬────┬───┬\n"
            "          0    5  10\n"
            "          x (m), distance from the pole centre\n"
            "          █ maximum field  • resultant  ─ limit 5 mG\n");
}

TEST(Plot, FallsBackToAsciiAndNotesALimitAboveTheChart) {
  const ExposureLimit limit{2000, "public"};
  EXPECT_EQ(plotText(twoPoints(), limit, PlotSize{10, 4}, false),
            "          field (mG)\n"
            "      10 +*\n"
            "       5 + *******\n"
            "         |######  **\n"
            "         |##########\n"
            "       0 ++----+---+\n"
            "          0    5  10\n"
            "          x (m), distance from the pole centre\n"
            "          # maximum field  * resultant  (limit 2000 mG, above the chart)\n");
}

// A limit that would stand more rows above the chart than an int can count:
// the row it would take is never worked out.
TEST(Plot, LeavesALimitFarAboveTheChartOffIt) {
  std::vector<PointField> faint = twoPoints();
  for (PointField& f : faint) {
    f.resultantMg *= 1E-30F;
    f.ellipse = {f.ellipse.maxMg * 1E-30, f.ellipse.minMg * 1E-30};
  }
  const ExposureLimit limit{1E30, "1e30 mG"};
  const std::vector<std::string> lines = linesOf(plotText(faint, limit, PlotSize{10, 4}, false));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "          # maximum field  * resultant  (limit 1e+30 mG, above the chart)");
  EXPECT_EQ(lines[1], "   1e-29 +*");
}

TEST(Plot, NeedsTwoDistances) {
  const ExposureLimit limit{2000, "public"};
  std::vector<PointField> one = twoPoints();
  one.pop_back();
  EXPECT_THROW((void)plotText(one, limit, PlotSize{10, 4}, true), ProfileError);
}

}  // namespace
}  // namespace quorvel::profile
