/*
 * Feeds hand-made fields at chosen points to a FootprintReport, then reads the result back as
 * summary lines and as CSV rows, which must agree on the highest value, its place and the points
 * counted.
 */
#include "write/footprint_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solve/point_quantities.h"
#include "support/csv_cells.h"

namespace quorvel::profile {
namespace {

// The status stays as PointField sets it, and the report must count such a point as one with a
// field.
PointField fieldOf(double resultant, double max) {
  PointField f;
  f[Quantity::Resultant] = resultant;
  f[Quantity::Max] = max;
  return f;
}

// The comma in the first name makes the CSV quote it. No point added in these tests lies in the
// second footprint.
const std::vector<Footprint> kFootprints{
    {"house, 12", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
    {"far", {{100, 100}, {110, 100}, {110, 110}}, 6},
};

TEST(FootprintReport, GivesTheHighestWithinEachFootprintInTheSummaryAndAsCsv) {
  struct Case {
    LimitOn limitOn;
    std::string quantity;
    double value;
    double x;
  };
  // The same points serve both cases, but the highest moves: the resultant peaks with 7.5 at x =
  // 10, the maximum with 9 at x = 5. Judging the wrong quantity would therefore show in value and
  // place.
  for (const Case& c : {Case{LimitOn::Resultant, "resultant_mG", 7.5, 10}, Case{LimitOn::Max, "max_mG", 9, 5}}) {
    FootprintReport report(kFootprints, c.limitOn, 8.5, Unit::Meters, 1, false);
    report.add({5, 5}, fieldOf(6, 9));
    report.add({10, 5}, fieldOf(7.5, 8));    // on an edge
    report.add({10.5, 5}, fieldOf(50, 50));  // outside
    // Lies within the house but has no field, so it is reported apart and left out of the 2
    // points.
    PointField inside = fieldOf(0, 0);
    inside.status = PointStatus::InsideConductor;
    report.add({1, 1}, inside);
    const std::vector<std::string> lines = report.summaryLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_NE(lines[0].find("footprint \"house, 12\": highest"), std::string::npos) << lines[0];
    // The cast drops the decimals so that ".00" can follow; it suits whole-number places only.
    EXPECT_NE(
        lines[0].find("at x = " + std::to_string(static_cast<int>(c.x)) + ".00 m, y = 5.00 m (2 points within it)"),
        std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("1 without a field"), std::string::npos) << lines[0];
    // 9 mG exceeds the limit of 8.5 mG; 7.5 mG does not.
    EXPECT_EQ(lines[0].find("EXCEEDS the limit") != std::string::npos, c.value > 8.5) << lines[0];
    EXPECT_EQ(lines[1], "footprint \"far\": no point of the grid or its edges within it");
    const std::vector<testing::CsvRow> rows = testing::csvRows(report.csvText());
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].at("footprint"), "house, 12");
    EXPECT_EQ(rows[0].at("quantity"), c.quantity);
    EXPECT_EQ(std::stod(rows[0].at("value")), c.value);
    EXPECT_EQ(std::stod(rows[0].at("x_m")), c.x);
    EXPECT_EQ(rows[0].at("y_m"), "5");
    EXPECT_EQ(rows[0].at("z_m"), "1");
    EXPECT_EQ(rows[0].at("points"), "2");
    // A footprint without points has an empty value, not 0, which would read as a field.
    EXPECT_EQ(rows[1].at("value"), "");
    EXPECT_EQ(rows[1].at("points"), "0");
  }
}

TEST(FootprintReport, WritesThePlaceInFeetWithFeet) {
  FootprintReport report(kFootprints, LimitOn::Resultant, 2000, Unit::Feet, 0.3048, true);
  // 3.048 m is 10 ft and lies on the house's lower edge, which counts as within; 12 mG is 1.2 µT.
  report.add({3.048, 0}, fieldOf(12, 12));
  const std::vector<testing::CsvRow> rows = testing::csvRows(report.csvText());
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(std::stod(rows[0].at("x_ft")), 10);
  EXPECT_EQ(std::stod(rows[0].at("z_ft")), 1);
  EXPECT_NE(report.summaryLines()[0].find("1.200 \u00b5T (12.00 mG) at x = 10.00 ft"), std::string::npos)
      << report.summaryLines()[0];
}

}  // namespace
}  // namespace quorvel::profile
