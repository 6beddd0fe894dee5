#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pictures/contour.h"
#include "pictures/value_grid.h"
#include "plan/map_look.h"
#include "plan/option_values.h"
#include "plan/picture_settings.h"
#include "points/grid_points.h"
#include "profile_fixture.h"
#include "support/test_names.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

// The grid of a cross-section: its points, the contours of its field solved
// as the program solves it, the same rows on one thread as on many, and the
// pictures the program writes.

namespace quorvel::profile {
namespace {

using testing::outputOf;
using testing::rowsOf;
using testing::runOf;

// The field of the grid's points as a ValueGrid, as the pictures get it.
pictures::ValueGrid gridOf(const ProfileRun& run) {
  std::vector<double> xs;
  std::vector<double> ys;
  for (std::size_t i = 0; i < run.points.gridColumns().size(); ++i) {
    xs.push_back(run.points.gridColumns().value(i).in(Unit::Meters));
  }
  for (std::size_t i = 0; i < run.points.gridRows().size(); ++i) {
    ys.push_back(run.points.gridRows().value(i).in(Unit::Meters));
  }
  pictures::ValueGrid grid(xs, ys);
  const std::vector<PointRow> rows = rowsOf(run);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid.at(i % xs.size(), i / xs.size()) = rows[i].field[Quantity::Resultant];
  }
  return grid;
}

// Three x values by three y values give 9 points, so index 3 is the first point of the second row
// and index 8 the last point of all. The x values carry no suffix while the y values are in feet,
// and each keeps its own unit.
TEST(GridPoints, RunRowByRowFromTheLowestY) {
  const PointSource points = gridPoints("-1:1:1,0f:6f:3f");
  ASSERT_EQ(points.size(), 9U);
  EXPECT_EQ(points.at(0).x.value, -1);
  EXPECT_EQ(points.at(0).y.value, 0);
  EXPECT_EQ(points.at(2).x.value, 1);
  EXPECT_EQ(points.at(3).x.value, -1);
  EXPECT_EQ(points.at(3).y.value, 3);
  EXPECT_EQ(points.at(3).y.unit, Unit::Feet);
  // Stored as the coordinate dialogue stores a typed reply: 3 ft plus 1E-05.
  EXPECT_EQ(points.at(8).solved.y, *coordinate("6f"));
  EXPECT_EQ(points.at(8).solved.x, *coordinate("1"));
}

TEST(GridPoints, TakeAnyNumberAsRowsButAtMostTwentyFiveMillionForAPicture) {
  EXPECT_EQ(gridPoints("0:4999:1,0:4999:1").size(), kMostGridPoints);
  EXPECT_EQ(gridPoints("0:99999:1,0:9999:1").size(), 1000000000U);
  EXPECT_NO_THROW((void)runOf({"--grid", "0:5000:1,0:4999:1", "--csv"}));
  for (const char* picture : {"--map", "--svg=grid.svg"}) {
    EXPECT_THROW((void)runOf({"--grid", "0:5000:1,0:4999:1", picture}), ProfileError) << picture;
    EXPECT_NO_THROW((void)runOf({"--grid", "0:4999:1,0:4999:1", picture})) << picture;
  }
}

// One conductor of 100 A alone (a transmission conductor: the neutral
// carries no return current for it, as the 200 mG at 1 m shows) and its
// field solved at every point: the contour of level L is the circle of
// radius 2I/L around it, to within the grid's spacing.
class SingleConductorContour : public ::testing::TestWithParam<double> {};

TEST_P(SingleConductorContour, IsTheCircleOfRadiusTwoIOverTheLevel) {
  constexpr double kSpacing = 0.05;
  // The window must hold the whole circle for the contour to close. The lowest level, 30 mG, gives
  // a radius of 200 / 30 = 6.67 m, and the nearest edge, y = 14, is 7.34 m from the conductor. A
  // level below about 27.3 mG would run off the grid.
  const ProfileRun run = runOf({"--set", "7.amps=0", "--set", "1.amps=100", "--grid", "-5:10:0.05,14:29:0.05"});
  const double level = GetParam();
  const double radius = 2 * 100 / level;
  const double x0 = 2.438;  // slot 1 stands at x = -arm
  const double y0 = 21.336;
  const std::vector<pictures::Polyline> lines = pictures::isoLines(gridOf(run), level);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(lines[0].closed);
  // The smallest circle, 0.5 m at 400 mG, is about 3.14 m round, or some 63 grid spacings, so more
  // than 40 points is a fair demand even there.
  EXPECT_GT(lines[0].points.size(), 40U);
  for (const pictures::Point& p : lines[0].points) {
    EXPECT_NEAR(std::hypot(p.x - x0, p.y - y0), radius, kSpacing) << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SingleConductorContour, ::testing::Values(30.0, 50.0, 100.0, 400.0),
                         [](const auto& info) { return "Level" + std::to_string(static_cast<int>(info.param)); });

TEST(GridRun, GivesTheSameRowsOnOneThreadAsOnMany) {
  ProfileRun run = runOf({"--grid", "-30:30:0.1,0:30:0.2", "--csv"});
  // More chunks than a run holds at once.
  ASSERT_GT(run.points.size(), 4 * kChunksHeld * kPointsPerChunk);
  run.threads = 1;
  const std::string alone = outputOf(run);
  run.threads = 7;
  EXPECT_EQ(outputOf(run), alone);
  run.threads = 4 * kMostThreads;
  EXPECT_EQ(outputOf(run), alone);
  run.threads = 0;
  EXPECT_EQ(outputOf(run), alone);
  EXPECT_EQ(std::count(alone.begin(), alone.end(), '\n'), 1 + 601 * 151);
}

TEST(GridRun, WritesACsvRowPerPointWithTheProfileColumns) {
  const std::string csv = outputOf(runOf({"--grid", "-1:1:1,0:1:1", "--csv"}));
  const std::string profile = outputOf(runOf({"--from", "-1", "--to", "1", "--step", "1", "--height", "0", "--csv"}));
  // The first row of the grid is the profile at its lowest height.
  EXPECT_TRUE(csv.starts_with(profile)) << csv;
  // A header and 3 by 2 points.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7);
}

// As everywhere, the unit follows the last length typed with a suffix.
TEST(GridRun, ShowsLengthsInTheUnitOfItsSuffixes) {
  // In order: feet on both axes; feet on x but meters on y, where the later suffix decides for
  // both columns; and no suffix at all, where --units decides.
  EXPECT_TRUE(outputOf(runOf({"--grid", "-10f:10f:5f,0f:6f:3f", "--csv"})).starts_with("x_ft,y_ft,"));
  EXPECT_TRUE(outputOf(runOf({"--grid", "-10f:10f:5f,0m:2m:1m", "--csv"})).starts_with("x_m,y_m,"));
  EXPECT_TRUE(outputOf(runOf({"--grid", "-10:10:5,0:2:1", "--units", "ft", "--csv"})).starts_with("x_ft,y_ft,"));
}

// The summary of a grid alone, and the X and Y of its line that starts
// with `lead`.
std::string gridSummary(const std::vector<std::string>& args) {
  ProfileRun run = runOf(args);
  run.form = OutputForm::Summary;
  return outputOf(run);
}

std::pair<double, double> placeOf(const std::string& summary, const std::string& lead) {
  const std::size_t line = summary.find(lead);
  const std::size_t at = summary.find(" at x = ", line);
  double x = 0;
  double y = 0;
  EXPECT_EQ(std::sscanf(summary.c_str() + at, " at x = %lf m, y = %lf m", &x, &y), 2) << summary;
  return {x, y};
}

// Whether a limit is exceeded (the exit status of --check) is judged over
// the points the margin speaks of: within the clearance of a conductor the
// field passes any limit, and those points count only with --clearance 0.
TEST(GridSummary, JudgesTheLimitOverThePointsItsMarginSpeaksOf) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"one.csv", "name,x,y,amps,kv,diameter\nA,0,10,100,0,0.02\n"}};
  for (const auto& [clearance, exceeded] : {std::pair{"1", false}, std::pair{"0", true}}) {
    ProfileRun run = runOf({"--section", "one.csv", "--grid", "-1:1:0.05,9:11:0.05", "--clearance", clearance}, files);
    run.form = OutputForm::Summary;
    std::string text;
    const std::unique_ptr<RowWriter> writer = writerFor(
        run, [&](std::string_view piece) { text += piece; }, false);
    EXPECT_EQ(computeProfile(run, *writer, nullptr).limitExceeded, exceeded) << clearance;
    EXPECT_EQ(text.find("EXCEEDS") != std::string::npos, exceeded) << text;
  }
}

// A grid through the distribution conductors and the neutral: the highest
// values lie at least the clearance from every conductor's surface, which
// the summary states; with none they are at a surface and far higher. The
// points below the ground are counted in one line, and the highest values
// at the profile's height are given apart.
TEST(GridSummary, KeepsItsHighestValuesAClearanceFromEveryConductor) {
  const std::vector<std::string> grid{"--grid", "-6:6:0.1,-1:12:0.1", "--set", "7.amps=300"};
  const std::string summary = gridSummary(grid);
  EXPECT_THAT(summary, ::testing::HasSubstr("  highest values over the points at least 1.00 m from every conductor's "
                                            "surface ("));
  const ProfileRun run = runOf(grid);
  for (const char* lead : {"highest resultant:", "highest electric field:"}) {
    const auto [x, y] = placeOf(summary, lead);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      const double distance = std::hypot(x + run.pole[slot].armM, y - run.pole[slot].heightM);
      EXPECT_GE(distance - run.electric[slot].diameterM / 2, 1 - 1e-9) << lead << " slot " << slot;
    }
  }
  EXPECT_THAT(summary, ::testing::HasSubstr("\n  no electric field at 1210 points: 1210 below the ground\n"));
  EXPECT_THAT(summary, ::testing::Not(::testing::HasSubstr("no electric field at x =")));
  EXPECT_THAT(summary, ::testing::HasSubstr("\n  at the height 1.00 m: highest resultant "));

  std::vector<std::string> none = grid;
  none.insert(none.end(), {"--clearance", "0"});
  const std::string atSurfaces = gridSummary(none);
  EXPECT_THAT(atSurfaces, ::testing::HasSubstr("at least 0.00 m from every conductor's surface\n"));
  double near = 0;
  double far = 0;
  std::sscanf(atSurfaces.c_str() + atSurfaces.find("highest resultant:"), "highest resultant: %lf", &near);
  std::sscanf(summary.c_str() + summary.find("highest resultant:"), "highest resultant: %lf", &far);
  EXPECT_GT(near, 2 * far);
  EXPECT_EQ(testing::errorOf({"--grid", "-6:6:1,0:12:1", "--clearance", "-1"}), "--clearance -1: must not be negative");
}

// --b-unit uT puts the microtesla first in the summary and draws the
// pictures in µT; mG stays the default.
TEST(BUnit, ShowsTheMagneticFieldInMicroteslaInTheSummaryAndThePictures) {
  const std::vector<std::string> profile{"--from", "-10", "--to", "10", "--step", "5"};
  std::vector<std::string> inUt = profile;
  inUt.insert(inUt.end(), {"--b-unit", "uT"});
  EXPECT_THAT(outputOf(runOf(profile)), ::testing::HasSubstr("  highest resultant:     5.78 mG (0.578 µT) at"));
  const std::string summary = outputOf(runOf(inUt));
  EXPECT_THAT(summary, ::testing::HasSubstr("  highest resultant:     0.578 µT (5.78 mG) at"));
  EXPECT_THAT(summary, ::testing::HasSubstr(" of the limit, 199.422 µT below it\n"));
  EXPECT_EQ(testing::errorOf({"--at", "0,1", "--b-unit", "G"}), "--b-unit G: expected mG or uT");
}

TEST(FieldOption, NamesEveryChoiceInItsRefusal) {
  EXPECT_EQ(pictureFieldNamed("max")->label, "maximum field");
  EXPECT_EQ(&defaultPictureField(), pictureFieldNamed("resultant"));
  EXPECT_EQ(pictureFieldNamed("e"), nullptr);
  EXPECT_EQ(pictureFieldChoices(),
            "resultant, max, e-resultant, e-max, an-l5, an-l50, an-bpa-l50, an-bpa-l5, an-bpa-fair or ri");
  try {
    (void)runOf({"--grid", "0:10:1,0:5:1", "--map", "--field", "peak"});
    FAIL() << "refused";
  } catch (const ProfileError& refused) {
    EXPECT_STREQ(refused.what(),
                 "--field peak: expected resultant, max, e-resultant, e-max, an-l5, an-l50, an-bpa-l50, an-bpa-l5, "
                 "an-bpa-fair, ri or both");
  }
}

// The electric choices show the electric field where it has one, in kV/m,
// against the electric limit; below the ground and inside a conductor
// there is no value.
TEST(FieldOption, ShowsTheElectricFieldInKvPerMeter) {
  const PictureField& resultant = *pictureFieldNamed("e-resultant");
  const PictureField& max = *pictureFieldNamed("e-max");
  EXPECT_TRUE(resultant.electric);
  EXPECT_EQ(resultant.unit, "kV/m");
  EXPECT_EQ(max.label, "maximum electric field");
  const ProfileRun run = runOf({"--at", "0,1", "--at", "0,-1", "--at", "2.438,21.336"});
  const std::vector<PointField> fields = testing::fieldsOf(run);
  EXPECT_EQ(resultant.value(fields[0]), fields[0][Quantity::EResultant]);
  EXPECT_EQ(max.value(fields[0]), fields[0][Quantity::EMax]);
  EXPECT_TRUE(std::isnan(resultant.value(fields[1])));
  EXPECT_FALSE(std::isnan(pictureFieldNamed("resultant")->value(fields[1])));
  EXPECT_TRUE(std::isnan(max.value(fields[2])));

  const std::string map =
      outputOf(runOf({"--grid", "-20:20:1,0:20:1", "--map", "--field", "e-max", "--levels", "0.1,500V/m,2kV/m"}));
  EXPECT_THAT(map, ::testing::HasSubstr("maximum electric field (kV/m), default pole; heights 0 m to 20 m"));
  EXPECT_THAT(map, ::testing::HasSubstr("\u22650.5 kV/m"));
  EXPECT_THAT(map, ::testing::HasSubstr("limit 4.17 kV/m"));
  EXPECT_THAT(map, ::testing::Not(::testing::HasSubstr("\u2265500")));
}

// The second argument selects the electric field: a bare number is then kV/m, and 250V/m becomes
// 0.25. Each kind of field refuses the other's units.
TEST(LevelsOption, ReadsKvPerMeterForTheElectricField) {
  EXPECT_EQ(levelsOf("0.5,1kV/m,250V/m", true), (std::vector<double>{0.5, 1, 0.25}));
  EXPECT_THROW((void)levelsOf("5mG", true), ProfileError);
  EXPECT_THROW((void)levelsOf("1kV/m"), ProfileError);
}

// One microtesla is 10 mG, so 0.5uT gives 5 and 3µT gives 30; both spellings of the prefix are
// read. An empty item, a negative level and an unknown unit are each refused.
TEST(LevelsOption, ReadsMilligaussOrEachValueWithItsUnit) {
  EXPECT_EQ(levelsOf("1,2,5"), (std::vector<double>{1, 2, 5}));
  EXPECT_EQ(levelsOf("0.5uT,20mG,3µT"), (std::vector<double>{5, 20, 30}));
  EXPECT_THROW((void)levelsOf("1,,2"), ProfileError);
  EXPECT_THROW((void)levelsOf("-1"), ProfileError);
  EXPECT_THROW((void)levelsOf("5kG"), ProfileError);
}

// The environment is passed in as values, so no case has to change the real one. A null pointer
// means the variable is not set, which is distinct from set but empty.
struct LookCase {
  std::string name;
  bool terminal;
  const char* noColor;
  const char* term;
  const char* colorTerm;
  pictures::ColourMode mode;
};

class MapColours : public ::testing::TestWithParam<LookCase> {};

TEST_P(MapColours, FollowTheTerminalAndNoColor) {
  const LookCase& c = GetParam();
  EXPECT_EQ(colourModeFor(c.terminal, c.noColor, c.term, c.colorTerm), c.mode);
}

// Plain wins first, either because the output is no terminal or because the no-color value is not
// empty; an empty one counts as not set. After that, a 256-color terminal name or "truecolor"
// gives 256 colors, and the other terminals get 16.
INSTANTIATE_TEST_SUITE_P(
    Environments, MapColours,
    ::testing::Values(LookCase{"Xterm256", true, nullptr, "xterm-256color", nullptr, pictures::ColourMode::colours256},
                      LookCase{"ColorTerm", true, nullptr, "xterm", "truecolor", pictures::ColourMode::colours256},
                      LookCase{"PlainXterm", true, nullptr, "xterm", nullptr, pictures::ColourMode::colours16},
                      LookCase{"Linux", true, nullptr, "linux", "", pictures::ColourMode::colours16},
                      LookCase{"NoColor", true, "1", "xterm-256color", "truecolor", pictures::ColourMode::plain},
                      LookCase{"EmptyNoColor", true, "", "xterm-256color", nullptr, pictures::ColourMode::colours256},
                      LookCase{"NotATerminal", false, nullptr, "xterm-256color", nullptr, pictures::ColourMode::plain}),
    [](const auto& info) { return info.param.name; });

TEST(MapWidth, IsTheTerminalsThenColumnsThenEighty) {
  EXPECT_EQ(mapWidthFor(132, "40"), 132);
  EXPECT_EQ(mapWidthFor(0, "40"), 40);
  EXPECT_EQ(mapWidthFor(0, "wide"), 80);
}

TEST(MapLook, NotesAMapTallerThanTheTerminal) {
  EXPECT_EQ(tooSmallNote(30, 25),
            "the map is 30 lines high and the terminal 25: scroll back for its top, or use a "
            "taller terminal or a coarser --grid");
  EXPECT_EQ(tooSmallNote(25, 25), std::nullopt);
  EXPECT_EQ(tooSmallNote(300, 0), std::nullopt);
  EXPECT_EQ(mapWidthFor(0, "-3"), 80);
  EXPECT_EQ(mapWidthFor(0, nullptr), 80);
}

// The program itself, in a folder of its own.
class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quorvel-grid-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs the program in the folder with `prefix` shell commands before it.
  int run(const std::string& arguments, const std::string& prefix = "") const {
    // The cd comes first so that relative picture names and both redirected files land in the
    // test's folder. The prefix stands before the program in the same shell, so limits and traps
    // set there are inherited by it.
    const std::string command = "cd " + folder_ + " && " + prefix + "LC_ALL=C.UTF-8 " + QUORVEL_PROFILE_BINARY + " " +
                                arguments + " >out.txt 2>err.txt";
    // The whole command is wrapped in single quotes, so neither arguments nor prefix may contain
    // one; double quotes are fine.
    const int status = std::system(("sh -c '" + command + "'").c_str());
    // A shell that did not exit normally gives -1, which no exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A file that is missing reads as an empty string, just like one that is empty.
  [[nodiscard]] std::string text(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  [[nodiscard]] std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename());
    }
    // Directory order is unspecified, so the names are sorted to compare with a fixed list. After
    // a run, out.txt and err.txt are among them.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

bool parsesAsXml(const std::string& text) {
  // Keeps the parser off the network and silent; text that is not well-formed gives a null
  // document, which is tested before the root element is looked at.
  xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "picture.svg", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool parsed = document != nullptr && xmlDocGetRootElement(document) != nullptr &&
                      std::string(reinterpret_cast<const char*>(xmlDocGetRootElement(document)->name)) == "svg";
  // Freed only after the root's name has been compared, since that name belongs to the document.
  xmlFreeDoc(document);
  return parsed;
}

struct PictureCase {
  std::string name;
  std::string arguments;
  std::string expected;  // a text the picture holds
};

// Takes the parameter interface alone because PictureFiles already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class WrittenPicture : public PictureFiles, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(WrittenPicture, ParsesAsXmlAndRendersToPng) {
  ASSERT_EQ(run(GetParam().arguments + " --svg picture.svg"), 0) << text("err.txt");
  const std::string svg = text("picture.svg");
  EXPECT_TRUE(parsesAsXml(svg));
  EXPECT_THAT(svg, ::testing::HasSubstr(GetParam().expected));
  // Called outside run(), so it needs full paths, and rsvg-convert has to be installed where the
  // tests run.
  EXPECT_EQ(std::system(("rsvg-convert " + folder_ + "/picture.svg -o " + folder_ + "/picture.png").c_str()), 0);
  // Only the summary goes to standard output.
  EXPECT_TRUE(text("out.txt").starts_with("\nSummary\n")) << text("out.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WrittenPicture,
    ::testing::Values(PictureCase{"GridOfTheDefaultPole", "--grid -30:30:0.5,0:25:0.5 --set 7.amps=300",
                                  "magnetic field, resultant (mG), default pole with 7.amps=300; heights 0 m to 25 m"},
                      PictureCase{"GridInFeetOfTheMaximumField", "--grid -60f:60f:2f,0f:80f:2f --field max",
                                  "magnetic field, maximum (mG), default pole; heights 0 ft to 80 ft"},
                      PictureCase{"GridOfTheElectricField", "--grid -30:30:0.5,0:25:0.5 --field e-resultant",
                                  "limit 4.17 kV/m"},
                      PictureCase{"ProfileOnALogScale", "--from -30 --to 30 --step 0.5 --log --row -15,15",
                                  "magnetic field, resultant and maximum (mG), default pole; height 1 m"},
                      PictureCase{"ProfileOfBothFields", "--from -30 --to 30 --step 0.5 --field both --row -15,15",
                                  ">electric field (kV/m)</text>"},
                      PictureCase{"ProfileWithTheSectionAbove", "--from -30 --to 30 --step 0.5 --show-section",
                                  ">10: neutral, 35.0 A at -60.0\u00b0</text>"},
                      PictureCase{"GridWithHeightsEnlarged", "--grid -100:100:2,0:20:1 --vertical-scale 3",
                                  "height above the ground. Heights drawn 3 times enlarged.</text>"}),
    [](const auto& info) { return info.param.name; });

// Every conductor is marked, with its phase and current in the magnetic
// pictures and its voltage in the electric ones: on the default pole the
// transmission conductors carry no current (drawn hollow) but stand at
// 115 kV.
TEST_F(PictureFiles, MarkEveryConductorWithWhatMakesTheFieldShown) {
  ASSERT_EQ(run("--grid -30:30:1,0:25:1 --svg magnetic.svg"), 0);
  ASSERT_EQ(run("--grid -30:30:1,0:25:1 --field e-resultant --svg electric.svg"), 0);
  const std::string magnetic = text("magnetic.svg");
  const std::string electric = text("electric.svg");
  EXPECT_THAT(magnetic, ::testing::HasSubstr(">1: 120\u00b0, 0 A<"));
  EXPECT_THAT(magnetic, ::testing::HasSubstr(">7: 120\u00b0, 35 A<"));
  EXPECT_THAT(magnetic, ::testing::HasSubstr(">10: neutral, "));
  EXPECT_THAT(electric, ::testing::HasSubstr(">1: 115 kV<"));
  EXPECT_THAT(electric, ::testing::HasSubstr(">7: 12.47 kV<"));
  EXPECT_THAT(electric, ::testing::Not(::testing::HasSubstr(" A<")));
}

// --field both writes each field's value at each --row edge on the chart,
// as the summary gives it there (to its rounding), in the field's colour.
TEST_F(PictureFiles, BothFieldsWriteTheirValuesAtTheEdges) {
  ASSERT_EQ(run("--from -30 --to 30 --step 0.5 --field both --row -15,15 --svg both.svg"), 0) << text("err.txt");
  const std::string svg = text("both.svg");
  const std::string summary = text("out.txt");
  const std::regex edge(
      "right-of-way edge at x = [-0-9.]+ m, y = [0-9.]+ m: resultant ([0-9.]+) mG.*electric "
      "field ([0-9.]+) kV/m");
  std::vector<double> expected;
  for (auto m = std::sregex_iterator(summary.begin(), summary.end(), edge); m != std::sregex_iterator(); ++m) {
    expected.push_back(std::stod((*m)[1]));
    expected.push_back(std::stod((*m)[2]));
  }
  ASSERT_EQ(expected.size(), 4U) << summary;
  const std::regex label("fill=\"#(1f4e9a|e07b00)\">([0-9.]+) (mG|kV/m)</text>");
  std::vector<double> written;
  for (auto m = std::sregex_iterator(svg.begin(), svg.end(), label); m != std::sregex_iterator(); ++m) {
    EXPECT_EQ((*m)[1] == "1f4e9a", (*m)[3] == "mG") << "each value in its field's colour";
    written.push_back(std::stod((*m)[2]));
  }
  ASSERT_EQ(written.size(), 4U) << "a value of each field at each edge";
  for (std::size_t k = 0; k < written.size(); ++k) {
    EXPECT_NEAR(written[k], expected[k], 0.006) << k;
  }
}

// The width and height of a PNG file, from its header.
std::pair<unsigned, unsigned> pngSize(const std::string& png) {
  const auto word = [&](std::size_t at) {
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      value = value << 8 | static_cast<unsigned char>(png.at(at + k));
    }
    return value;
  };
  return png.rfind("\x89PNG\r\n\x1a\n", 0) == 0 ? std::pair{word(16), word(20)} : std::pair{0U, 0U};
}

// A section's conductors are labelled by their names, and the title names
// the section file by its base name.
TEST_F(PictureFiles, LabelASectionsConductorsByTheirNames) {
  ASSERT_EQ(run("--section " + std::string(QUORVEL_SOURCE_DIR) +
                "/doc/examples/two-lines.csv --grid -20:20:0.5,0:30:0.5 --svg section.svg"),
            0)
      << text("err.txt");
  const std::string svg = text("section.svg");
  EXPECT_THAT(svg, ::testing::HasSubstr(">A1: 0\u00b0, 600 A<"));
  EXPECT_THAT(svg, ::testing::HasSubstr(">magnetic field, resultant (mG), two-lines.csv; heights 0 m to 30 m<"));
  EXPECT_THAT(svg, ::testing::HasSubstr("x across it as the section gives it"));
}

// --title is the title of the map and of every picture, as given (an SVG
// escapes it); it applies where a figure is drawn and is not empty.
TEST_F(PictureFiles, TakeTheTitleGiven) {
  ASSERT_EQ(run("--grid -20:20:1,0:25:1 --svg map.svg --pdf map.pdf --map --title \"Line 5 & 7, 2030 peak\""), 0)
      << text("err.txt");
  EXPECT_THAT(text("map.svg"), ::testing::HasSubstr(">Line 5 &amp; 7, 2030 peak<"));
  EXPECT_TRUE(text("out.txt").starts_with("Line 5 & 7, 2030 peak\n")) << text("out.txt").substr(0, 200);
  ASSERT_EQ(std::system(("pdftotext " + folder_ + "/map.pdf " + folder_ + "/map.txt").c_str()), 0);
  EXPECT_THAT(text("map.txt"), ::testing::HasSubstr("Line 5 & 7, 2030 peak"));
  ASSERT_EQ(run("--from -30 --to 30 --step 1 --svg chart.svg --title Chart"), 0) << text("err.txt");
  EXPECT_THAT(text("chart.svg"), ::testing::HasSubstr(">Chart<"));
  EXPECT_EQ(testing::errorOf({"--at", "0,1", "--title", "A"}),
            "--title A: applies to --map and to the pictures (--svg, --png, --pdf, --edges-chart)");
  EXPECT_EQ(testing::errorOf({"--grid", "-6:6:1,0:12:1", "--map", "--title", ""}), "--title: the title is empty");
}

// --size is the PNG's pixels at --dpi; the PDF's page is that size at that
// density, so pdftoppm at 96 dots per inch makes half of it at --dpi 192.
TEST_F(PictureFiles, WritesThePngAndPdfAtTheSizeAndDensityAsked) {
  ASSERT_EQ(run("--from -30 --to 30 --step 0.5 --png chart.png --pdf chart.pdf --svg chart.svg --size 1200x640 "
                "--dpi 192"),
            0)
      << text("err.txt");
  EXPECT_EQ(pngSize(text("chart.png")), (std::pair{1200U, 640U}));
  EXPECT_THAT(text("chart.svg"), ::testing::HasSubstr("width=\"600\" height=\"320\""));
  ASSERT_EQ(std::system(("pdftoppm -png -r 96 -singlefile " + folder_ + "/chart.pdf " + folder_ + "/page").c_str()), 0);
  EXPECT_EQ(pngSize(text("page.png")), (std::pair{600U, 320U}));
  ASSERT_EQ(run("--grid -10:10:0.5,0:12:0.5 --png map.png --svg map.svg --b-unit uT --levels 1uT,2uT"), 0)
      << text("err.txt");
  EXPECT_THAT(text("map.svg"), ::testing::HasSubstr(">limit 200 µT</text>"));
  EXPECT_THAT(text("map.svg"), ::testing::HasSubstr(">µT</text>"));
  EXPECT_EQ(pngSize(text("map.png")).first, 900U);
  EXPECT_EQ(run("--from -30 --to 30 --step 0.5 --png chart.png --size 12x12"), 2);
  EXPECT_EQ(text("err.txt"),
            "quorvel-profile: --size 12x12: expected WIDTHxHEIGHT in pixels, 320 to 10000 across and 240 to 10000 up "
            "(900x480)\n");
  EXPECT_EQ(run("--from -30 --to 30 --step 0.5 --png chart.png --dpi 1200"), 2);
  EXPECT_EQ(text("err.txt"), "quorvel-profile: --dpi 1200: expected pixels per inch from 24 to 600 (96, 192, 300)\n");
}

// "-" sends one picture alone to standard output, byte for byte, while the
// others go to their files; two pictures cannot both go there.
TEST_F(PictureFiles, SendsThePictureNamedDashToStandardOutput) {
  ASSERT_EQ(run("--from -30 --to 30 --step 0.5 --png - --svg chart.svg"), 0) << text("err.txt");
  EXPECT_EQ(pngSize(text("out.txt")), (std::pair{900U, 480U}));
  EXPECT_TRUE(parsesAsXml(text("chart.svg")));
  EXPECT_EQ(run("--from -30 --to 30 --step 0.5 --png - --pdf -"), 2);
  EXPECT_EQ(text("err.txt"), "quorvel-profile: --pdf -: standard output carries one picture only\n");
}

TEST_F(PictureFiles, LeavesTheOldFileWholeWhenThePictureCannotBeWritten) {
  std::ofstream(folder_ + "/picture.svg") << "the old picture";
  // A file size limit of one block: the picture's writes fail (EFBIG).
  EXPECT_EQ(run("--grid -30:30:0.1,0:25:0.1 --svg picture.svg", "ulimit -f 1; trap \"\" XFSZ; "), 1);
  const std::string error = text("err.txt");
  EXPECT_EQ(error, "quorvel-profile: cannot write picture.svg: File too large\n");
  EXPECT_EQ(text("picture.svg"), "the old picture");
  // The exact list also shows that no partly written picture stays behind under another name.
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "picture.svg"}));
}

// The text of the report's figures in a PDF is text a reader can find.
TEST_F(PictureFiles, TheReportFiguresOfAPdfHoldTheirTextAsText) {
  ASSERT_EQ(run("--from -30 --to 30 --step 0.5 --field both --row -15,15 --show-section --pdf both.pdf"), 0)
      << text("err.txt");
  ASSERT_EQ(run("--scenario low --set 7.amps=100 --scenario high --set 7.amps=300 --from -30 --to 30 --step 1 "
                "--row -15,15 --edges-chart edges.pdf"),
            0)
      << text("err.txt");
  ASSERT_EQ(std::system(("pdftotext " + folder_ + "/both.pdf " + folder_ + "/both.txt").c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext " + folder_ + "/edges.pdf " + folder_ + "/edges.txt").c_str()), 0);
  for (const char* expected :
       {"electric field, resultant (kV/m, right)", "magnetic field, resultant (mG, left)", "cross-section, to scale"}) {
    EXPECT_THAT(text("both.txt"), ::testing::HasSubstr(expected));
  }
  for (const char* expected : {"at the right-of-way edges of each scenario", "low", "high", "edge at -15 m"}) {
    EXPECT_THAT(text("edges.txt"), ::testing::HasSubstr(expected));
  }
}

// A section file that cannot be written once the run is under way is an
// output error (status 1), as a picture is, not a refused argument.
TEST_F(PictureFiles, ASectionFileThatCannotBeWrittenIsAnOutputError) {
  std::ofstream(folder_ + "/section.csv") << "the old section";
  EXPECT_EQ(run("--write-section section.csv", "ulimit -f 1; trap \"\" XFSZ; "), 1);
  EXPECT_EQ(text("err.txt"), "quorvel-profile: --write-section section.csv: cannot be written: File too large\n");
  EXPECT_EQ(text("section.csv"), "the old section");
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "section.csv"}));
}

TEST_F(PictureFiles, ReplacesAnOldFileWithTheWholePicture) {
  std::ofstream(folder_ + "/picture.svg") << "the old picture";
  EXPECT_EQ(run("--grid -10:10:1,0:10:1 --svg picture.svg"), 0);
  EXPECT_TRUE(parsesAsXml(text("picture.svg")));
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "picture.svg"}));
}

TEST_F(PictureFiles, RefusesAFolderThatDoesNotExistBeforeWritingAnything) {
  // With --csv the rows would go to standard output, so the empty out.txt below shows that the
  // refusal came before any were written. The status is 2 here, against 1 for a write that fails
  // later.
  EXPECT_EQ(run("--grid -10:10:1,0:10:1 --svg missing/picture.svg --csv"), 2);
  EXPECT_EQ(text("out.txt"), "");
  EXPECT_EQ(text("err.txt"),
            "quorvel-profile: --svg missing/picture.svg: cannot be written: No such file or directory\n");
}

TEST_F(PictureFiles, ThroughASymbolicLinkReplacesItsTargetAndKeepsTheTargetsMode) {
  std::ofstream(folder_ + "/target.svg") << "the old picture";
  std::filesystem::permissions(folder_ + "/target.svg",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink("target.svg", folder_ + "/link.svg");
  EXPECT_EQ(run("--grid -10:10:1,0:10:1 --svg link.svg"), 0) << text("err.txt");
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "/link.svg"));
  EXPECT_TRUE(parsesAsXml(text("target.svg")));
  EXPECT_EQ(std::filesystem::status(folder_ + "/target.svg").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "link.svg", "out.txt", "target.svg"}));
}

// "-" is standard output: the picture alone, byte for byte the file's.
TEST_F(PictureFiles, ADashIsStandardOutput) {
  for (const char* points : {"--grid -10:10:1,0:10:1", "--from -10 --to 10 --step 1"}) {
    ASSERT_EQ(run(std::string(points) + " --svg picture.svg"), 0) << text("err.txt");
    const std::string file = text("picture.svg");
    ASSERT_EQ(run(std::string(points) + " --svg -"), 0) << text("err.txt");
    EXPECT_EQ(text("out.txt"), file) << points;
    EXPECT_TRUE(parsesAsXml(text("out.txt"))) << points;
    EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "picture.svg"}));
  }
  EXPECT_EQ(run("--grid -10:10:1,0:10:1 --svg - --csv"), 2);
  EXPECT_EQ(text("err.txt"),
            "quorvel-profile: --svg -: standard output carries the picture: --csv, --plot and --map cannot be given "
            "too\n");
}

struct PictureSignal {
  const char* name;
  int number;
};

class PictureSignals : public PictureFiles, public ::testing::WithParamInterface<PictureSignal> {};

// The signal comes in the middle of writing the picture: strace sends it as
// the temporary file, written, is synced, before it is renamed. The program
// ends by it, the old picture stays and no temporary file is left.
TEST_P(PictureSignals, LeaveNoTemporaryFileBehind) {
  std::ofstream(folder_ + "/picture.svg") << "the old picture";
  const std::string strace =
      std::string("strace -f -o /dev/null -e trace=fsync -e inject=fsync:signal=") + GetParam().name + ":when=1 env ";
  EXPECT_EQ(run("--grid -10:10:1,0:10:1 --svg picture.svg", strace), 128 + GetParam().number) << text("err.txt");
  EXPECT_EQ(text("picture.svg"), "the old picture");
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "picture.svg"}));
}

// A section file killed in the middle of its write leaves the old file and
// nothing beside it either.
TEST_F(PictureFiles, ASectionFileKilledInItsWriteLeavesNothingBehind) {
  std::ofstream(folder_ + "/section.csv") << "the old section";
  EXPECT_EQ(run("--write-section section.csv",
                "strace -f -o /dev/null -e trace=fsync -e inject=fsync:signal=SIGKILL:when=1 env "),
            128 + SIGKILL);
  EXPECT_EQ(text("section.csv"), "the old section");
  EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "out.txt", "section.csv"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, PictureSignals,
                         ::testing::Values(PictureSignal{"SIGINT", SIGINT}, PictureSignal{"SIGTERM", SIGTERM},
                                           PictureSignal{"SIGHUP", SIGHUP},
                                           // No handler runs for it: the file was never named.
                                           PictureSignal{"SIGKILL", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::profile
