/*
 * Runs the built program on small tower, wire and section files and judges it by its exit status,
 * its printed text and its CSV columns. A test writes its inputs with `written`, puts the paths
 * into a command line for `run`, and reads values back through `csvRows` and `number`. Expected
 * fields are not stored as numbers: they come from a second run that must agree or differ in a
 * known way, such as a cross-section of the same conductors. The two parameterised suites at the
 * end check the verdict statuses and the one-line refusals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// Lines in three dimensions through the built program: the tower and wire
// files, the points in three dimensions, and every output read by column.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

// `error` is a redirection in shell syntax added to the command. By default error output is
// dropped, so `out` holds standard output alone and can be parsed as CSV.
Outcome run(const std::string& arguments, const std::string& error = "2>/dev/null") {
  return ::quorvel::profile::testing::runProfile(arguments, "C.UTF-8", error);
}

// A file of the test's own: ctest runs the tests side by side.
std::string written(const std::string& name, const std::string& text) {
  // For a parameterised test this name includes the case, as in
  // SaysWhichFormFitsInOneLine/BadTowerFile. The suite is not part of it, and a second call with
  // the same `name` in one test overwrites the first file.
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string path = ::testing::TempDir() + "/space-" + ::quorvel::testing::nameOf(test) + "-" + name;
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the program is started on it.
  std::ofstream(path) << text;
  return path;
}

// `std::stod` throws on a blank cell, so a value that is missing fails the test instead of
// counting as zero.
double number(const CsvRow& row, const std::string& column) { return std::stod(cell(row, column)); }

// Three phases on a flat cross-arm and a shield wire, two spans of 300 m
// along y, sagging `sag` m.
std::string twoSpans(const std::string& sag, double amps = 800) {
  // `std::to_string` writes six decimals, 800 becoming 800.000000, so a current finer than a
  // millionth of an ampere would be rounded.
  const std::string a = std::to_string(amps);
  // The rotation of 90 with spans along y puts the offsets -8, 0 and 8 on x. Current, phase and
  // diameter stand only in the first tower's rows. The sag belongs to the span that starts at its
  // row's tower, so the rows of tower 3, where no span starts, leave it blank.
  return "line,tower,x,y,rotation,conductor,offset,height,amps,phase,diameter_mm,sag\n"
         "L,1,0,0,90,a,-8,22," +
         a + ",0,30," + sag +
         "\n"
         "L,1,0,0,90,b,0,22," +
         a + ",-120,30," + sag +
         "\n"
         "L,1,0,0,90,c,8,22," +
         a + ",120,30," + sag +
         "\n"
         "L,2,0,300,90,a,-8,22,,,," +
         sag +
         "\n"
         "L,2,0,300,90,b,0,22,,,," +
         sag +
         "\n"
         "L,2,0,300,90,c,8,22,,,," +
         sag +
         "\n"
         "L,3,0,600,90,a,-8,22,,,,\n"
         "L,3,0,600,90,b,0,22,,,,\n"
         "L,3,0,600,90,c,8,22,,,,\n";
}

TEST(SpaceRun, FieldUnderMidSpanIsHigherThanUnderATowerAndGrowsWithTheSag) {
  const std::string sagged = written("sagged.csv", twoSpans("8"));
  const std::string level = written("level.csv", twoSpans("0"));
  const std::string points = " --at 0,150,1 --at 0,300,1 --csv";
  const Outcome sag = run("--towers " + sagged + points);
  const Outcome flat = run("--towers " + level + points);
  ASSERT_EQ(sag.status, 0) << sag.out;
  ASSERT_EQ(flat.status, 0) << flat.out;
  const std::vector<CsvRow> s = csvRows(sag.out);
  const std::vector<CsvRow> f = csvRows(flat.out);
  ASSERT_EQ(s.size(), 2U);
  EXPECT_EQ(cell(s[0], "y_m"), "150");
  EXPECT_EQ(cell(s[0], "z_m"), "1");
  // Row 0 is at mid-span, where the wires hang at 22 - 8 = 14 m, 13 m above the point; row 1 is
  // under the tower at y = 300, where they are 21 m above it. The factors 1.3 and 1.2 are lower
  // bounds, not expected ratios.
  EXPECT_GT(number(s[0], "resultant_mG"), 1.3 * number(s[1], "resultant_mG"));
  EXPECT_GT(number(s[0], "resultant_mG"), 1.2 * number(f[0], "resultant_mG"));
  // The resultant is the root of the components' squares.
  const double bx = number(s[0], "bx_mG");
  const double by = number(s[0], "by_mG");
  const double bz = number(s[0], "bz_mG");
  EXPECT_NEAR(std::sqrt(bx * bx + by * by + bz * bz), number(s[0], "resultant_mG"),
              1e-9 * number(s[0], "resultant_mG"));
  // Across a line along y, under its middle phase, the field lies across it.
  EXPECT_LT(by, 1e-3 * bx + 1e-3 * bz);
}

// A straight level line carried on to infinity beyond its towers is the
// infinitely long conductors of its cross-section.
TEST(SpaceRun, LongStraightLineEqualsItsSection) {
  // Zero sag is needed here: a sagging wire has no single height that a cross-section could give
  // it.
  const std::string towers = written("towers.csv", twoSpans("0", 1000));
  const std::string section = written("section.csv",
                                      "name,x,y,amps,phase,diameter_mm\n"
                                      "a,-8,22,1000,0,30\nb,0,22,1000,-120,30\nc,8,22,1000,120,30\n");
  const Outcome space =
      run("--towers " + towers + " --line-ends continue --csv --at -30,150,1 --at 5,450,2 --at 12,260,30");
  // Each point is the one in space without its y, so -30,150,1 becomes -30,1. The y values 150,
  // 450 and 260 differ on purpose, since along an endless line the field must not depend on them.
  // The last point lies above the wires.
  const Outcome flat = run("--section " + section + " --csv --at -30,1 --at 5,2 --at 12,30");
  ASSERT_EQ(space.status, 0) << space.out;
  ASSERT_EQ(flat.status, 0) << flat.out;
  const std::vector<CsvRow> s = csvRows(space.out);
  const std::vector<CsvRow> f = csvRows(flat.out);
  ASSERT_EQ(s.size(), 3U);
  ASSERT_EQ(f.size(), 3U);
  for (std::size_t p = 0; p < s.size(); ++p) {
    for (const std::string column : {"resultant_mG", "max_mG", "min_mG", "limit_ratio"}) {
      const double expected = number(f[p], column);
      EXPECT_NEAR(number(s[p], column), expected, 1e-9 * expected) << column << " at point " << p;
    }
    // No field along the line.
    EXPECT_LT(number(s[p], "by_mG"), 1e-9 * number(s[p], "resultant_mG")) << p;
  }
}

TEST(SpaceRun, ScaledCurrentsAndScenariosScaleTheField) {
  const std::string one = written("one.csv", twoSpans("6", 500));
  const std::string two = written("two.csv", twoSpans("6", 1000));
  // 500 A scaled by 2 must give the field of the file typed with 1000 A, and the tolerance leaves
  // room for rounding only.
  const Outcome scaled = run("--towers " + one + " --scale-amps 2 --csv --at 3,100,1");
  const Outcome doubled = run("--towers " + two + " --csv --at 3,100,1");
  ASSERT_EQ(scaled.status, 0) << scaled.out;
  const double expected = number(csvRows(doubled.out).at(0), "resultant_mG");
  EXPECT_NEAR(number(csvRows(scaled.out).at(0), "resultant_mG"), expected, 1e-12 * expected);
  const Outcome scenarios =
      run("--scenario now --towers " + one + " --scenario later --towers " + two + " --csv --at 3,100,1");
  // Each --scenario takes the --towers that follows it, and one point gives one row per scenario,
  // in the order they were named.
  ASSERT_EQ(scenarios.status, 0) << scenarios.out;
  const std::vector<CsvRow> rows = csvRows(scenarios.out);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(cell(rows[0], "scenario"), "now");
  EXPECT_EQ(cell(rows[1], "scenario"), "later");
  EXPECT_NEAR(number(rows[1], "resultant_mG"), 2 * number(rows[0], "resultant_mG"), 1e-12 * expected);
}

TEST(SpaceRun, PlanProfileGivesEachPointsDistanceAlongIt) {
  const std::string towers = written("towers.csv", twoSpans("5"));
  const Outcome profile = run("--towers " + towers + " --from -30,100 --to 30,180 --step 25 --height 1.5 --csv");
  ASSERT_EQ(profile.status, 0) << profile.out;
  const std::vector<CsvRow> rows = csvRows(profile.out);
  ASSERT_EQ(rows.size(), 5U);  // 100 m long: 0, 25, 50, 75, 100
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The profile runs 60 m in x and 80 m in y, so its direction is (0.6, 0.8). At i = 2 the
    // distance is 50 m and the point is x = -30 + 30 = 0, y = 100 + 40 = 140.
    const double along = 25.0 * static_cast<double>(i);
    EXPECT_DOUBLE_EQ(number(rows[i], "along_m"), along);
    EXPECT_NEAR(number(rows[i], "x_m"), -30 + along * 0.6, 1e-12);
    EXPECT_NEAR(number(rows[i], "y_m"), 100 + along * 0.8, 1e-12);
    EXPECT_EQ(cell(rows[i], "z_m"), "1.5");
  }
}

// The charts of a plan profile stand on its distance along it; the
// terminal map of a plan grid names its axes in plan and has no ground.
TEST(SpaceRun, ChartsAndMapsAreDrawnInPlan) {
  const std::string towers = written("towers.csv", twoSpans("5"));
  const Outcome plot = run("--towers " + towers + " --from 0,0 --to 0,600 --step 20 --plot");
  ASSERT_EQ(plot.status, 0) << plot.out;
  EXPECT_NE(plot.out.find("distance along the profile (m)"), std::string::npos) << plot.out;
  EXPECT_EQ(plot.out.find("distance from the pole centre"), std::string::npos) << plot.out;
  const Outcome map = run("--towers " + towers + " --grid -40:40:10,100:200:10 --height 2 --map");
  ASSERT_EQ(map.status, 0) << map.out;
  EXPECT_NE(map.out.find("x -40 to 40 m, y 100 to 200 m"), std::string::npos) << map.out;
  EXPECT_EQ(map.out.find("ground"), std::string::npos) << map.out;
  EXPECT_NE(map.out.find("plan y 100 m to 200 m, height 2 m"), std::string::npos) << map.out;
  // The empty file only reserves a path of this test's own; the program then writes the chart over
  // it.
  const std::string svg = written("chart.svg", "");
  const Outcome chart = run("--towers " + towers + " --from 0,0 --to 0,600 --step 20 --svg " + svg);
  ASSERT_EQ(chart.status, 0) << chart.out;
  std::ifstream in(svg);
  const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(picture.find("distance along the profile (m)"), std::string::npos);
  EXPECT_EQ(picture.find("distance across the line"), std::string::npos);
}

// gtest appends `name` to the test's name, so it must be unique within the suite and made of
// letters, digits and underscores.
struct CheckCase {
  std::string name;
  std::string arguments;
  int status;
};

class SpaceCheck : public ::testing::TestWithParam<CheckCase> {};

// 3: a limit exceeded; 4: no point judged (each within the clearance of a
// conductor's surface, measured from its straight pieces); 0 otherwise.
TEST_P(SpaceCheck, EndsWithTheStatusOfTheVerdict) {
  const std::string towers = written("towers.csv", twoSpans("8"));
  const Outcome outcome = run("--towers " + towers + " --check " + GetParam().arguments);
  EXPECT_EQ(outcome.status, GetParam().status) << outcome.out;
}

// Exceeded and NoneJudged share the limit of 1 uT, so the 4 comes from the point's place near the
// conductor and not from a looser limit. Within gives no limit and relies on the program's
// default.
INSTANTIATE_TEST_SUITE_P(Verdicts, SpaceCheck,
                         ::testing::Values(CheckCase{"Within", "--at 0,150,1", 0},
                                           CheckCase{"Exceeded", "--at 0,150,1 --limit 1uT", 3},
                                           // 0.5 m under the middle phase at mid-span, 14 m up.
                                           CheckCase{"NoneJudged", "--at 0,150,13.5 --limit 1uT", 4}),
                         [](const auto& info) { return info.param.name; });

// `arguments` may hold the words TOWERS, SECTION and WIRES, which the test replaces with paths.
// `message` is a part of the expected error line, not the whole of it.
struct RefusalCase {
  std::string name;
  std::string arguments;  // FILE stands for a good tower file
  std::string message;
};

class SpaceRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SpaceRefusal, SaysWhichFormFitsInOneLine) {
  const std::string towers = written("towers.csv", twoSpans("4"));
  // This is a good cross-section, but it has no `line` column, so BadTowerFile can also pass it as
  // a tower file that must be refused at its header.
  const std::string section = written("section.csv", "x,y,amps\n0,10,100\n");
  // Two wires along one length of y.
  const std::string wires =
      written("wires.csv", "name,x,y,z,amps\nbus,0,0,10,100\nbus,0,100,10,\nother,0,50,10,100\nother,0,150,10,\n");
  std::string arguments = GetParam().arguments;
  for (const auto& [word, path] : {std::pair{std::string("TOWERS"), towers}, std::pair{std::string("SECTION"), section},
                                   std::pair{std::string("WIRES"), wires}}) {
    // The search restarts from the beginning after each replacement, so OneFileTwice gets both its
    // words replaced. It ends only because a path does not contain the word it stands for; upper
    // case also keeps options such as --towers untouched.
    for (std::size_t at; (at = arguments.find(word)) != std::string::npos;) {
      arguments.replace(at, word.size(), path);
    }
  }
  // The order of the redirections matters: error output is first sent to where standard output
  // goes, the captured text, and only then is standard output discarded. Reversed, both would be
  // lost.
  const Outcome outcome = run(arguments, "2>&1 >/dev/null");
  EXPECT_EQ(outcome.status, 2);
  // Exactly one newline means that the refusal is a single complete line, with no usage text after
  // it.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
  EXPECT_NE(outcome.out.find(GetParam().message), std::string::npos) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Mixing, SpaceRefusal,
    ::testing::Values(
        RefusalCase{"CrossSectionPointNearTowers", "--towers TOWERS --at 0,1",
                    "give --at X,Y,Z for three-dimensional lines"},
        RefusalCase{"PointInSpaceNearASection", "--section SECTION --at 0,1,2", "give --at X,Y for a cross-section"},
        RefusalCase{"PointInSpaceNearThePole", "--at 0,1,2", "give --at X,Y for a cross-section"},
        RefusalCase{"TowersWithASection", "--towers TOWERS --section SECTION --at 0,1,2",
                    "cannot be combined with --section, --pole"},
        RefusalCase{"LateralProfileNearTowers", "--towers TOWERS --from -10 --to 10 --step 1",
                    "give --from X0,Y0 --to X1,Y1 --step D --height Z"},
        RefusalCase{"PlanProfileNearASection", "--section SECTION --from 0,0 --to 10,0 --step 1",
                    "give --from X1 --to X2 --step DX for a cross-section"},
        RefusalCase{"LineEndsNeitherWay", "--towers TOWERS --line-ends both --at 0,1,2", "expected end or continue"},
        RefusalCase{"BadTowerFile", "--towers SECTION --at 0,1,2", "section.csv:1: missing column line"},
        RefusalCase{"ConductorsRunTogether", "--wires WIRES --at 0,1,2",
                    "wires.csv:4: conductor \"other\" runs together with conductor \"bus\""},
        RefusalCase{"OneFileTwice", "--towers TOWERS --towers TOWERS --at 0,1,2", "has the name of conductor \"L/a\""},
        // A plan map keeps one scale east and north.
        RefusalCase{"PlanMapEnlarged", "--towers TOWERS --grid 0:10:1,0:10:1 --vertical-scale 2 --svg x.svg",
                    "--vertical-scale: is of cross-sections, not of lines in three dimensions"},
        RefusalCase{"PlanProfileOfOnePlace", "--towers TOWERS --from 3,4 --to 3,4 --step 1",
                    "--to 3,4: must not be the place of --from"},
        RefusalCase{"PlanProfileWithoutItsEnd", "--towers TOWERS --from 3,4 --step 1", "--to: missing"},
        RefusalCase{"HeightBesideItsOwn", "--towers TOWERS --at 0,1,2 --height 3", "--at X,Y,Z gives its own height"},
        RefusalCase{"StandardInputTwice", "--towers - --wires - --at 0,1,2 </dev/null", "give - once among --towers"},
        RefusalCase{"LineConstantsOfACrossSection", "--towers TOWERS --line-constants",
                    "--line-constants: is of cross-sections"},
        RefusalCase{"CoronaOfACrossSection", "--towers TOWERS --at 0,1,2 --corona", "--corona: is of cross-sections"},
        RefusalCase{"RowOfACrossSection", "--towers TOWERS --at 0,1,2 --row -5,5", "--row: is of cross-sections"},
        RefusalCase{"ElectricMapWithoutAVoltage", "--towers TOWERS --grid 0:10:1,0:10:1 --map --field e-resultant",
                    "no conductor of the lines in three dimensions has a voltage"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
