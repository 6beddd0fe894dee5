/*
 * Checks the text a profile run writes: CSV, table, summary, the pieces handed to a sink and the
 * chart drawn in characters. Where a test starts from command-line arguments, runOf turns them
 * into a run, fieldsOf gives its solved fields and outputOf its text, and expected figures are
 * largely formatted from those fields instead of typed in. The tests on plotText and
 * ExceededStretches take hand-made values, so their expected text can be worked out on paper.
 * Streaming and the chart's unit go through writerFor and computeProfile with a sink of their own.
 */
#include "write/output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "profile_fixture.h"
#include "run/profile_run.h"
#include "support/csv_cells.h"
#include "values/profile_error.h"
#include "write/exceeded_stretches.h"

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::rowsOf;
using testing::runOf;

// Splits a line into cells. A separator other than a comma drops empty cells, so a run of blanks
// counts as one gap: "a   b" split at blanks gives two. With a comma the empty ones stay, so
// "a,,b" gives three, since an empty cell still holds its column's place.
std::vector<std::string> cellsOf(const std::string& line, char separator) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string cell; std::getline(in, cell, separator);) {
    if (!cell.empty() || separator == ',') {
      cells.push_back(cell);
    }
  }
  return cells;
}

TEST(CsvOutput, NamesEveryColumnWithItsUnitAndWritesEveryStoredSingleToNineDigits) {
  const ProfileRun run = runOf({"--at", "80f,6f", "--limit", "250mG", "--csv"});
  const std::vector<PointField> fields = fieldsOf(run);
  const std::vector<std::string> lines = linesOf(outputOf(run));
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], testing::csvHeaderOf("ft"));
  const CsvRow row = csvRows(outputOf(run)).at(0);
  // The coordinates as typed, not as stored with the offset.
  EXPECT_EQ(cell(row, "x_ft"), "80");
  EXPECT_EQ(cell(row, "y_ft"), "6");
  const PointField& f = fields[0];
  for (const QuantityRow& entry : quantitiesShown(false)) {
    if (entry.electric) {
      continue;  // in double precision: ElectricCsv
    }
    const std::string& text = cell(row, entry.csvName);
    const double stored = valueOf(entry, f);
    // Nine significant digits are enough to tell any two single-precision values apart, so reading
    // the text back with stof must give the stored value exactly; fewer digits could land on a
    // neighbour. The next check pins the spelling itself.
    EXPECT_EQ(std::stof(text), stored) << entry.csvName;
    char nine[32];
    std::snprintf(nine, sizeof nine, "%.9g", stored);
    EXPECT_EQ(text, nine) << entry.csvName;
  }
  EXPECT_EQ(f[Quantity::LimitRatio], static_cast<float>(f[Quantity::Resultant] / 250));  // the resultant by default
  EXPECT_EQ(cell(row, "conductor"), "0");
  EXPECT_EQ(cell(row, "status"), "ok");
}

TEST(CsvOutput, ConvertsTheCoordinatesAsAskedForToTheChosenUnit) {
  // The numbers typed are metres and --units asks for feet. -2 / 0.3048 is -6.56167979 to nine
  // digits, and 1 / 0.3048 is 3.28083990, written without its last zero. The second point is ten
  // feet and one foot exactly.
  const std::vector<std::string> lines =
      linesOf(outputOf(runOf({"--at", "-2,1", "--at", "3.048,0.3048", "--csv", "--units", "ft"})));
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_TRUE(lines[1].starts_with("-6.56167979,3.2808399,")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("10,1,")) << lines[2];
}

TEST(CsvOutput, ChecksTheMaximumFieldWhenAsked) {
  const ProfileRun run = runOf({"--at", "0,1", "--limit", "5mG", "--limit-on", "max"});
  const PointField f = fieldsOf(run).at(0);
  EXPECT_EQ(f[Quantity::LimitRatio], static_cast<float>(f[Quantity::Max] / 5));
}

// One parameter of the suite below: a run at one point and what its row and clause must say. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ConductorCase {
  std::string name;
  std::vector<std::string> args;
  // The row's cells besides its quantities, which are all NaN: the
  // coordinates in the run's unit, the conductor and the status.
  std::string unit, x, y, conductor, status;
  std::string clause;
};

// GoogleTest finds this through the argument's namespace when it reports a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ConductorCase& c, std::ostream* out) { *out << c.name; }

class PointOnAConductor : public ::testing::TestWithParam<ConductorCase> {};

TEST_P(PointOnAConductor, HasItsStatusAndNamesTheConductor) {
  std::vector<std::string> args = GetParam().args;
  args.push_back("--csv");
  const ProfileRun run = runOf(args);
  const std::vector<CsvRow> rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 1U);
  const CsvRow& row = rows[0];
  const ConductorCase& c = GetParam();
  // The elements of the list must share one type for the loop to deduce it, which is why the two
  // fixed column names are made std::string: a bare literal would make a pair of another type.
  for (const auto& [column, expected] :
       {std::pair{"x_" + c.unit, c.x}, std::pair{"y_" + c.unit, c.y}, std::pair{std::string("conductor"), c.conductor},
        std::pair{std::string("status"), c.status}}) {
    EXPECT_EQ(cell(row, column), expected) << column;
  }
  for (const QuantityRow& entry : quantitiesShown(false)) {
    EXPECT_EQ(cell(row, entry.csvName), "NaN") << entry.csvName;
  }
  EXPECT_EQ(pointClause(fieldsOf(run).at(0), slotPhrases()), GetParam().clause);
}

// In metres that conductor stands at 1.0668, 9.144. The point 1.07, 9.14 is about 0.005 m from it,
// inside the 0.01 m radius given; 1.5, 9 is about 0.46 m away and needs the 0.5 m radius. The last
// case has no conductor to name, so its column holds 0, while its quantities are NaN all the same.
INSTANTIATE_TEST_SUITE_P(Points, PointOnAConductor,
                         ::testing::Values(
                             // The left distribution conductor, the one with current by default,
                             // stands at 3.5 ft out and 30 ft up.
                             ConductorCase{"TypedInFeet",
                                           {"--at", "3.5f,30f"},
                                           "ft",
                                           "3.5",
                                           "30",
                                           "7",
                                           "inside-conductor",
                                           "the point lies inside the left distribution conductor"},
                             ConductorCase{"WithinTheRadius",
                                           {"--at", "1.07,9.14", "--radius", "0.01"},
                                           "m",
                                           "1.07",
                                           "9.14",
                                           "7",
                                           "inside-conductor",
                                           "the point lies inside the left distribution conductor"},
                             ConductorCase{"WithinAWiderRadius",
                                           {"--at", "1.5,9", "--radius", "0.5"},
                                           "m",
                                           "1.5",
                                           "9",
                                           "7",
                                           "inside-conductor",
                                           "the point lies inside the left distribution conductor"},
                             ConductorCase{"CurrentsTooLarge",
                                           {"--set", "1.amps=3e38", "--at", "3,10"},
                                           "m",
                                           "3",
                                           "10",
                                           "0",
                                           "beyond-range",
                                           "the field is beyond range: the currents are too large"}),
                         [](const auto& info) { return info.param.name; });

// The upper left conductor carries no current by default: the magnetic
// field has a value on it. Its voltage gives it the radius of its
// conductor for the electric field, which has none there.
TEST(CsvOutput, GivesAConductorWithoutCurrentNoRadius) {
  const ProfileRun run = runOf({"--at", "8f,70f", "--csv"});
  const std::vector<CsvRow> rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 1U);
  for (const QuantityRow& entry : quantitiesShown(false)) {
    // Compares two truths, so it works both ways: an electric cell must be NaN and a magnetic one
    // must not.
    EXPECT_EQ(cell(rows[0], entry.csvName) == "NaN", entry.electric) << entry.csvName;
  }
  EXPECT_EQ(cell(rows[0], "conductor"), "1");
  // The status stands although the magnetic cells hold figures, so inside-conductor does not mean
  // that the whole row is NaN.
  EXPECT_EQ(cell(rows[0], "status"), "inside-conductor");
}

TEST(TableOutput, KeepsABlankBetweenColumnsForAnyFigure) {
  // Fields of about 1E+15 mG and a limit ratio of about 1E+25.
  const ProfileRun run =
      runOf({"--set", "1.amps=1e17", "--at", "3,10", "--at", "-123456789,-98765432", "--limit", "1e-10mG"});
  const std::vector<std::string> lines = linesOf(outputOf(run));
  ASSERT_GE(lines.size(), 3U);
  // The words of the headings: two for each coordinate, and those of each
  // quantity's; a figure for each coordinate and each quantity.
  std::size_t headingWords = 4;
  std::size_t magnetic = 0;
  for (const QuantityRow& entry : quantitiesShown(false)) {
    headingWords += cellsOf(std::string(entry.heading), ' ').size();
    magnetic += entry.electric ? 0 : 1;
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(cellsOf(lines[i], ' ').size(), i == 0 ? headingWords : 2 + quantitiesShown(false).size()) << lines[i];
    EXPECT_EQ(lines[i].size(), lines[0].size() - (i == 0 ? 0 : 1)) << lines[i];  // aligned; µ is two bytes
  }
  // The second point is below the ground: its magnetic columns are aligned
  // with the first's, and the clause stands in place of the electric ones.
  const std::string clause = "  no electric field: the point is below the ground";
  ASSERT_TRUE(lines[2].ends_with(clause)) << lines[2];
  EXPECT_EQ(cellsOf(lines[2].substr(0, lines[2].size() - clause.size()), ' ').size(), 2 + magnetic) << lines[2];
  // The clause must start where the first electric column does. find gives a byte offset in the
  // heading, and the two-byte µ stands before that column, so one is taken off to get the offset
  // in a row without µ.
  EXPECT_EQ(lines[2].size() - clause.size(), lines[0].find("      E (kV/m)") - 1) << lines[2];
  EXPECT_NE(lines[1].find("e+"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("-1.2346e+08"), std::string::npos) << lines[2];
}

TEST(TableOutput, SaysWhyAPointHasNoField) {
  const std::vector<std::string> lines = linesOf(outputOf(runOf({"--at", "3.5f,30f"})));
  ASSERT_GE(lines.size(), 2U);
  // Each coordinate is right-aligned in 14 characters with two decimals, in feet as typed. The
  // clause replaces the whole row of figures here, not just the electric ones as for a point below
  // the ground.
  EXPECT_EQ(lines[1], "          3.50         30.00  no field: the point lies inside the left distribution conductor");
}

TEST(Summary, GivesTheHighestValuesWhereTheyOccurAndTheMargin) {
  const ProfileRun run = runOf({"--at", "-10,1", "--at", "-1,1", "--at", "10,1", "--limit", "5mG"});
  // The expected lines are built from the middle point's field; the assertions that follow make
  // sure that it really is the highest and over the limit.
  const std::vector<PointField> fields = fieldsOf(run);
  // Under the conductors the field is highest; 5 mG is below it.
  ASSERT_GT(fields[1][Quantity::Resultant], fields[0][Quantity::Resultant]);
  ASSERT_GT(fields[1][Quantity::Resultant], fields[2][Quantity::Resultant]);
  ASSERT_GT(fields[1][Quantity::Resultant], 5);
  const std::vector<std::string> lines = linesOf(outputOf(run));
  ASSERT_EQ(lines.size(), 15U);
  char expected[200];
  EXPECT_EQ(lines[6], "  points: 3");
  std::snprintf(expected, sizeof expected, "  highest resultant:     %.2f mG (%.3f µT) at x = -1.00 m, y = 1.00 m",
                static_cast<double>(fields[1][Quantity::Resultant]),
                static_cast<double>(fields[1][Quantity::Resultant]) / 10);
  EXPECT_EQ(lines[7], expected);
  std::snprintf(expected, sizeof expected, "  highest maximum field: %.2f mG (%.3f µT) at x = -1.00 m, y = 1.00 m",
                static_cast<double>(fields[1][Quantity::Max]), static_cast<double>(fields[1][Quantity::Max]) / 10);
  EXPECT_EQ(lines[8], expected);
  EXPECT_EQ(lines[9], "  limit: 0.5 µT (5 mG), checked against the resultant");
  std::snprintf(
      expected, sizeof expected, "  margin: the highest resultant EXCEEDS the limit by %.2f mG (%.4g times the limit)",
      static_cast<double>(fields[1][Quantity::Resultant]) - 5, static_cast<double>(fields[1][Quantity::LimitRatio]));
  EXPECT_EQ(lines[10], expected);
  // With --check, the summary says where: of the three points, only the
  // one under the conductors exceeds it.
  const std::vector<std::string> checked =
      linesOf(outputOf(runOf({"--at", "-10,1", "--at", "-1,1", "--at", "10,1", "--limit", "5mG", "--check"})));
  ASSERT_EQ(checked.size(), 17U);
  // expected still holds the margin line of the run without --check: the option leaves that line
  // as it was and puts the list of places right after it, a heading and one point, which makes 17
  // lines of 15.
  EXPECT_EQ(checked[10], expected);
  EXPECT_EQ(checked[11], "  where it exceeds the limit:");
  EXPECT_EQ(checked[12], "    at x = -1.00 m, y = 1.00 m");
}

TEST(Summary, GivesTheFieldAtEachRightOfWayEdgeInTheUnitShown) {
  const ProfileRun run = runOf({"--from", "-60f", "--to", "60f", "--step", "10f", "--row", "-50f,50f"});
  const std::vector<std::string> lines = linesOf(outputOf(run));
  // A run of its own solves the field at the edge itself. The height of 1 m typed here is the one
  // the run above takes without --height, shown as 3.28 ft.
  ProfileRun edge = runOf({"--at", "50f,1", "--units", "ft"});
  const PointField f = fieldsOf(edge).at(0);
  char expected[300];
  // With no --limit the percentage is of 2000 mG: a resultant of 50 mG would read 2.5%.
  std::snprintf(expected, sizeof expected,
                "  right-of-way edge at x = 50.00 ft, y = 3.28 ft: resultant %.2f mG (%.3f µT), maximum field %.2f mG "
                "(%.3f µT), %.4g%% of the limit",
                static_cast<double>(f[Quantity::Resultant]), static_cast<double>(f[Quantity::Resultant]) / 10,
                static_cast<double>(f[Quantity::Max]), static_cast<double>(f[Quantity::Max]) / 10,
                static_cast<double>(f[Quantity::Resultant]) / 2000 * 100);
  // The checks count from the end, so the number of rows in the table does not matter. size() is
  // unsigned, and this assertion keeps size() - 8 from wrapping around.
  ASSERT_GE(lines.size(), 8U);
  // The magnetic field at the edge, then the electric (see ElectricSummary).
  EXPECT_TRUE(lines[lines.size() - 7].starts_with(std::string(expected) + "; electric field "))
      << lines[lines.size() - 7];
  EXPECT_TRUE(lines[lines.size() - 8].starts_with("  right-of-way edge at x = -50.00 ft, y = 3.28 ft: resultant "));
}

TEST(Summary, ListsTheFirstPointsWithoutAFieldAndCountsTheRest) {
  std::vector<std::string> args;
  for (int i = 0; i < 12; ++i) {
    args.insert(args.end(), {"--at", "3.5f,30f"});
  }
  args.insert(args.end(), {"--at", "0,1", "--csv"});
  Summary summary(runOf(args).limit, LimitOn::Resultant, Unit::Feet);
  for (const PointRow& row : rowsOf(runOf(args))) {
    summary.add(row);
  }
  const std::vector<std::string> lines = linesOf(summary.text());
  ASSERT_GE(lines.size(), 14U);
  EXPECT_EQ(lines[2], "  points: 13, 12 inside a conductor");
  EXPECT_EQ(lines[3], "  no field at x = 3.50 ft, y = 30.00 ft: the point lies inside the left distribution conductor");
  EXPECT_EQ(lines[12], lines[3]);
  EXPECT_EQ(lines[13], "  and 2 more without a field");
}

TEST(Summary, NamesEveryStretchWhereTheLimitIsExceeded) {
  // The middle of the profile exceeds 3 mG, in one stretch at its height.
  const std::vector<std::string> lines =
      linesOf(outputOf(runOf({"--from", "-30", "--to", "30", "--step", "1", "--limit", "3mG", "--check"})));
  const auto at = std::find(lines.begin(), lines.end(), "  where it exceeds the limit:");
  ASSERT_NE(at, lines.end());
  // The 61 points lie 1 m apart, and the ends given are the outermost points over the limit, not
  // the places in between where the field crosses it.
  EXPECT_EQ(*(at + 1), "    from x = -6.00 m to x = 6.00 m at y = 1.00 m");
  EXPECT_FALSE((at + 2)->starts_with("    ")) << *(at + 2);
}

TEST(ExceededStretches, BreakAtAPointBelowTheLimitAndAtAnotherHeight) {
  const auto m = [](double value) { return AskedLength{value, Unit::Meters}; };
  ExceededStretches stretches;
  EXPECT_FALSE(stretches.any());
  const std::vector<std::pair<double, bool>> row{{0, true}, {1, true}, {2, false}, {3, true}, {4, false}};
  for (const auto& [x, over] : row) {
    stretches.add(m(x), m(1), over);
  }
  stretches.add(m(0), m(2), true);
  stretches.add(m(1), m(2), true);
  EXPECT_TRUE(stretches.any());
  // The last stretch has no point below the limit after it, so text() must also write one that is
  // still open. The point at 3 stands alone and is written without from and to. The same object
  // answers in metres and then in feet: 1 m becomes 3.28 ft.
  EXPECT_EQ(stretches.text(Unit::Meters),
            "    from x = 0.00 m to x = 1.00 m at y = 1.00 m\n"
            "    at x = 3.00 m, y = 1.00 m\n"
            "    from x = 0.00 m to x = 1.00 m at y = 2.00 m\n");
  EXPECT_EQ(stretches.text(Unit::Feet).substr(0, 35), "    from x = 0.00 ft to x = 3.28 ft");
}

TEST(ExceededStretches, ListTheFirstAndCountTheRest) {
  ExceededStretches stretches;
  // The points differ in height alone and all exceed the limit, so the change of height by itself
  // has to separate them. With kListed + 5 stretches, five are left for the closing count.
  for (std::size_t i = 0; i < ExceededStretches::kListed + 5; ++i) {
    stretches.add(AskedLength{0, Unit::Meters}, AskedLength{static_cast<double>(i), Unit::Meters}, true);
  }
  EXPECT_TRUE(stretches.text(Unit::Meters).ends_with("    and 5 more stretches\n")) << stretches.text(Unit::Meters);
}

TEST(Summary, WritesLargeFiguresInExponentForm) {
  // 1e37 µT is 1e38 mG, still within single precision, whose largest value is about 3.4e38. The
  // field taken off it is far too small to show in five digits, so the margin reads 1.0000e+38.
  const std::vector<std::string> lines = linesOf(outputOf(runOf({"--at", "0,1", "--limit", "1e37uT"})));
  ASSERT_GE(lines.size(), 5U);
  // The magnetic margin comes before the three lines of the electric field.
  EXPECT_TRUE(lines[lines.size() - 5].ends_with(" of the limit, 1.0000e+38 mG below it")) << lines[lines.size() - 5];
}

TEST(Streaming, HandsTheRowsToTheSinkAChunkAtATime) {
  // Four chunks and one point more, on one thread and on several.
  for (const unsigned threads : {1U, 4U}) {
    // Both ends count: 0 to 4 * kPointsPerChunk in steps of 1 is one point more than four full
    // chunks, which leaves a last piece of one row.
    ProfileRun run = runOf({"--from", "0", "--to", std::to_string(4 * kPointsPerChunk), "--step", "1", "--csv"});
    run.threads = threads;
    std::vector<std::size_t> rowsOfEachPiece;
    // The sink holds a reference to rowsOfEachPiece, so the vector is declared before the writer
    // and outlives it. Counting line ends gives the rows in a piece, whatever their length.
    const std::unique_ptr<RowWriter> writer = writerFor(
        run,
        [&](std::string_view text) {
          rowsOfEachPiece.push_back(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
        },
        true);
    computeProfile(run, *writer, nullptr);
    // The header, then the rows as each chunk is solved, none held back.
    EXPECT_EQ(rowsOfEachPiece,
              (std::vector<std::size_t>{1, kPointsPerChunk, kPointsPerChunk, kPointsPerChunk, kPointsPerChunk, 1}))
        << threads;
  }
}

// Two points 0 and 10 m out, at fields 8 and 4 mG (resultant) over 6 and
// 2 mG (maximum), drawn 10 columns by 4 rows on a scale to 10 mG: a row is
// 2.5 mG, so the 6 mG bar is two full cells and three eighths, and the
// columns between the points follow the straight line between them.
std::vector<PointRow> twoPoints() {
  PointRow a;
  a.asked = {{0, Unit::Meters}, {1, Unit::Meters}, {0, 1}};
  a.field[Quantity::Resultant] = 8;
  a.field[Quantity::Max] = 6;
  a.field[Quantity::Min] = 1;
  PointRow b;
  b.asked = {{10, Unit::Meters}, {1, Unit::Meters}, {10, 1}};
  b.field[Quantity::Resultant] = 4;
  b.field[Quantity::Max] = 2;
  b.field[Quantity::Min] = 1;
  return {a, b};
}

TEST(Plot, DrawsBarsMarksAxesAndTheLimitIntoAFixedSizeInUnicode) {
  const ExposureLimit limit{5, "5 mG"};
  // The resultant of 8 reaches into the fourth row (8 / 2.5 is 3.2) and that of 4 into the second.
  // The limit of 5 falls on the third row's lower edge and shows only in the two columns that
  // neither bar nor mark has taken. At the right the 2 mG bar is 0.8 of a cell, 6.4 eighths, drawn
  // as six.
  EXPECT_EQ(plotText(twoPoints(), limit, Unit::Meters, PlotSize{10, 4}, true),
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
  // Without eighths a bar has whole cells: 6 mG is 2.4 rows and gets two, 2 mG is 0.8 of a row and
  // gets one. The limit of 2000 mG does not stretch the scale, which still ends at 10, and the
  // legend states it in figures, not with the limit's own text.
  EXPECT_EQ(plotText(twoPoints(), limit, Unit::Meters, PlotSize{10, 4}, false),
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

TEST(Plot, LabelsTheDistanceInTheUnitShown) {
  const ExposureLimit limit{2000, "public"};
  const std::vector<std::string> lines = linesOf(plotText(twoPoints(), limit, Unit::Feet, PlotSize{10, 4}, false));
  // Nine lines: the title, four rows, the axis, the figures below it, the caption and the legend.
  // The last distance, 10 m, reads 32.81 in feet.
  ASSERT_EQ(lines.size(), 9U);
  EXPECT_TRUE(lines[6].ends_with("32.81")) << lines[6];
  EXPECT_EQ(lines[7], "          x (ft), distance from the pole centre");
}

// A limit that would stand more rows above the chart than an int can count:
// the row it would take is never worked out.
TEST(Plot, LeavesALimitFarAboveTheChartOffIt) {
  std::vector<PointRow> faint = twoPoints();
  for (PointRow& r : faint) {
    r.field[Quantity::Resultant] *= 1E-30F;
    r.field[Quantity::Max] *= 1E-30F;
  }
  const ExposureLimit limit{1E30F, "1e30 mG"};
  // The scale ends at 1e-29, so a row is 2.5e-30 mG and the limit would lie about 4e59 rows up.
  // Converting such a number to int is undefined in C++, so it has to be compared before any
  // conversion.
  const std::vector<std::string> lines = linesOf(plotText(faint, limit, Unit::Meters, PlotSize{10, 4}, false));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "          # maximum field  * resultant  (limit 1e+30 mG, above the chart)");
  EXPECT_EQ(lines[1], "   1e-29 +*");
}

TEST(Plot, ScalesTheFieldAndTheLimitToTheUnitShown) {
  const ExposureLimit limit{5, "5 mG"};
  // The factor 0.1 turns mG into µT on writing: the top figure 10 becomes 1 and the limit 5
  // becomes 0.5. The marks stay where they were, since field and limit are scaled alike.
  const std::vector<std::string> lines =
      linesOf(plotText(twoPoints(), limit, Unit::Meters, PlotSize{10, 4}, true, PlotUnit{"µT", 0.1}));
  ASSERT_EQ(lines.size(), 9U);
  EXPECT_EQ(lines[0], "          field (µT)");
  EXPECT_EQ(lines[1], "       1 ┤•");
  EXPECT_EQ(lines[2], "     0.5 ┤▃•••••••──");
  EXPECT_EQ(lines[8], "          █ maximum field  • resultant  ─ limit 0.5 µT");
}

// --b-unit uT reaches the chart a run writes, its limit with it.
TEST(Plot, TakesTheMagneticUnitOfTheRun) {
  for (const auto& [unitArgument, axis, limitText] :
       {std::tuple{"mG", "field (mG)", "(limit 2000 mG, above the chart)"},
        std::tuple{"uT", "field (µT)", "(limit 200 µT, above the chart)"}}) {
    const ProfileRun run = runOf({"--from", "0", "--to", "30", "--step", "5", "--plot", "--b-unit", unitArgument});
    std::string text;
    const std::unique_ptr<RowWriter> writer = writerFor(
        run, [&](std::string_view piece) { text += piece; }, true);
    computeProfile(run, *writer, nullptr);
    EXPECT_NE(text.find(axis), std::string::npos) << text;
    EXPECT_NE(text.find(limitText), std::string::npos) << text;
  }
}

TEST(Plot, NeedsTwoDistances) {
  const ExposureLimit limit{2000, "public"};
  std::vector<PointRow> one = twoPoints();
  one.pop_back();
  // One point spans no distance for the axis to cover, and plotText refuses it with an exception.
  // The cast to void marks the result as unused on purpose.
  EXPECT_THROW((void)plotText(one, limit, Unit::Meters, PlotSize{10, 4}, true), ProfileError);
}

}  // namespace
}  // namespace quorvel::profile
