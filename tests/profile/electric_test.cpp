/*
 * Checks the electric field from the arguments to the printed result, against closed forms,
 * proportions and exact texts. runOf() turns arguments, and pole files given as path and text,
 * into a ProfileRun; fieldsOf() then gives the numbers at its points and outputOf() the text,
 * while errorOf() gives the message of a refused run. Slots 1 to 6 are the transmission conductors
 * at 115 kV, 7 to 9 the distribution conductors at 12.47 kV, 10 the grounded neutral and 11 the
 * shielded underground cable. Many expected values rest on these defaults of the pole.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/electric_field.h"
#include "pole/pole_error.h"
#include "pole/pole_file_store.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "support/test_names.h"
#include "values/profile_error.h"

// The electric field through the profile program: the pole's voltages,
// diameters and bundles from --set and the pole file, the points without
// an electric field, the CSV's electric columns and the electric limits.

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;
using testing::ErrorCase;
using testing::errorOf;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::runOf;

// The arguments are taken by value, so a list kept by the caller can be extended again for the
// next run.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Every slot but the upper left conductor (slot 1) taken below the
// ground, where it takes no part in the electric field.
std::vector<std::string> slotOneAlone() {
  // The loop ends at 10 because slot 11, the shielded cable, has no electric field above the
  // ground to remove.
  std::vector<std::string> args;
  for (int slot = 2; slot <= 10; ++slot) {
    args.insert(args.end(), {"--set", std::to_string(slot) + ".height=-1"});
  }
  return args;
}

// The parameter is the point's x in metres.
class OneConductorOverTheGround : public ::testing::TestWithParam<double> {};

// At the ground, with q = 2 pi eps0 V / ln(2h/r), the vertical field is
// q h / (pi eps0 (x^2 + h^2)) = 2 V h / (ln(2h/r) (x^2 + h^2)), V the
// conductor's voltage to ground (115 kV / sqrt 3), and the horizontal
// field is zero: the field keeps one direction, so the maximum is the
// resultant and the minimum is zero.
TEST_P(OneConductorOverTheGround, GivesTheClosedFormAtTheGround) {
  // 17 significant digits let the text be read back as the same double, so the point asked for is
  // exactly the parameter.
  char at[48];
  std::snprintf(at, sizeof at, "%.17g,0", GetParam());
  const ProfileRun run = runOf(with(slotOneAlone(), {"--at", at}));
  const PointField f = fieldsOf(run).at(0);
  ASSERT_EQ(f.electric, ElectricStatus::Ok);
  const double h = run.pole[1].heightM;
  // The point's x and the arm are counted in opposite directions, so their sum is the horizontal
  // distance to the conductor. A change of sign in either one would break the closed form at every
  // distance but zero.
  const double dx = static_cast<double>(f.point.x) + static_cast<double>(run.pole[1].armM);
  const double volts = 115 / std::sqrt(3.0);
  // 0.01405 is the conductor's radius r in metres. With h = 21.336 m, ln(2h/r) is 8.019, and
  // straight below the conductor the field is 2 x 66.40 / (8.019 x 21.336) = 0.776 kV/m.
  const double expected = 2 * volts * h / (std::log(2 * h / 0.01405) * (dx * dx + h * h));
  EXPECT_NEAR(f[Quantity::EResultant], expected, 1E-9 * expected);
  EXPECT_NEAR(f[Quantity::EMax], expected, 1E-9 * expected);
  // The minimum is zero in theory, so it gets a bound relative to the field, which leaves room for
  // rounding.
  EXPECT_LE(f[Quantity::EMin], 1E-6 * expected);
  // The divisor is the default limit, the public level at 60 Hz: 250 / 60 = 4.16667 kV/m.
  EXPECT_NEAR(f[Quantity::ELimitRatio], expected / (250.0 / 60), 1E-9);
}

INSTANTIATE_TEST_SUITE_P(Distances, OneConductorOverTheGround, ::testing::Values(-30.0, -2.438, 0.0, 5.0, 40.0),
                         [](const auto& info) {
                           return ::quorvel::testing::nameOf(static_cast<long double>(info.param));
                         });

// Lengths reach the table in metres: 1.2in is 0.03048, 450mm is 0.45, and 0.5f, in feet, is
// 0.1524. The bundle's count and diameter must come together, since a bundle of two without its
// diameter is refused. The neutral accepts a diameter though it refuses a voltage.
TEST(ElectricSets, ReachTheTableAndTheField) {
  const ProfileRun run = runOf({"--set", "1.kv=230", "--set", "2.diameter=1.2in", "--set", "3.bundle=2", "--set",
                                "3.bundle-diameter=450mm", "--set", "10.diameter=0.5f", "--at", "0,1"});
  EXPECT_EQ(run.electric[1].kvLineToLine, 230);
  EXPECT_DOUBLE_EQ(run.electric[2].diameterM, 1.2 * 0.0254);
  EXPECT_EQ(run.electric[3].subconductors, 2);
  EXPECT_DOUBLE_EQ(run.electric[3].bundleDiameterM, 0.45);
  EXPECT_DOUBLE_EQ(run.electric[10].diameterM, 0.5 * 0.3048);
  // A second run with the defaults shows that the settings change the field and not just the
  // table.
  EXPECT_NE(fieldsOf(run).at(0)[Quantity::EResultant], fieldsOf(runOf({"--at", "0,1"})).at(0)[Quantity::EResultant]);
}

// The charges, and so the field, are in proportion to the voltages.
TEST(ElectricSets, TwiceEveryVoltageIsTwiceTheField) {
  // The neutral is left out: its voltage is 0, which doubling keeps, and setting it is refused.
  std::vector<std::string> twice;
  for (int slot = 1; slot <= 9; ++slot) {
    // Twice the defaults: 2 x 115 = 230 kV up to slot 6 and 2 x 12.47 = 24.94 kV from slot 7.
    twice.insert(twice.end(), {"--set", std::to_string(slot) + (slot <= 6 ? ".kv=230" : ".kv=24.94")});
  }
  for (const char* at : {"-20,1", "0,1", "3,12"}) {
    const PointField once = fieldsOf(runOf({"--at", at})).at(0);
    const PointField doubled = fieldsOf(runOf(with(twice, {"--at", at}))).at(0);
    // The tolerance is relative to the field, because the values differ between a point far to the
    // side and one up among the conductors.
    EXPECT_NEAR(doubled[Quantity::EResultant], 2 * once[Quantity::EResultant], 1E-12 * once[Quantity::EResultant])
        << at;
    EXPECT_NEAR(doubled[Quantity::EMax], 2 * once[Quantity::EMax], 1E-12 * once[Quantity::EMax]) << at;
    // Exact equality holds because the voltages take no part in the magnetic sum.
    EXPECT_EQ(doubled[Quantity::Resultant], once[Quantity::Resultant]) << "the magnetic field does not change";
  }
}

// With every voltage 0 the electric field is 0 everywhere: the run is of
// the magnetic field alone, as a section's without a voltage is.
TEST(ElectricSets, EveryVoltageZeroLeavesTheRunMagneticOnly) {
  std::vector<std::string> args;
  for (int slot = 1; slot <= 9; ++slot) {
    args.insert(args.end(), {"--set", std::to_string(slot) + ".kv=0"});
  }
  const ProfileRun run = runOf(with(args, {"--at", "0,1", "--at", "-15,0", "--at", "2,20"}));
  for (const PointField& f : fieldsOf(run)) {
    // Without a voltage the quantity is a true 0 with its own status, unlike a point inside a
    // conductor, whose electric cells read NaN.
    EXPECT_EQ(f.electric, ElectricStatus::NoVoltage);
    EXPECT_EQ(f[Quantity::EResultant], 0);
    EXPECT_GT(f[Quantity::Resultant], 0);
  }
  const std::vector<std::string> lines = linesOf(outputOf(run));
  // The note must be the last line of the output.
  EXPECT_EQ(lines.back(), "  no conductor has a voltage: the run is magnetic only");
}

class RefusedElectric : public ::testing::TestWithParam<ErrorCase> {};

// The point is added to each case, so the arguments under test are the only thing that sets it
// apart from an ordinary run.
TEST_P(RefusedElectric, NamesTheOptionAndTheReason) {
  EXPECT_EQ(errorOf(with(GetParam().args, {"--at", "0,1"})), GetParam().message);
}

// The messages show where each case stops. A value that cannot be read or a slot that cannot take
// it is refused under its option, while values that are each readable but do not fit together are
// refused as a table. A height of 0.005 m, for instance, is a valid number but leaves the
// conductor's centre 5 mm above the ground, less than its radius. A second limit of the same kind
// is refused rather than replacing the first, even when its unit differs.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedElectric,
    ::testing::Values(
        ErrorCase{"NegativeKv", {"--set", "1.kv=-5"}, "--set 1.kv=-5: \"-5\" is not a voltage of 0 kV or more"},
        ErrorCase{"KvOfTheNeutral",
                  {"--set", "10.kv=1"},
                  "--set 10.kv=1: the neutral (slot 10) is grounded: its voltage is 0 and cannot be set"},
        ErrorCase{"TheShieldedCable",
                  {"--set", "11.bundle=2"},
                  "--set 11.bundle=2: the underground cable (slot 11) is shielded: it has no electric field above "
                  "ground to set"},
        ErrorCase{"DiameterInYards",
                  {"--set", "4.diameter=3yd"},
                  "--set 4.diameter=3yd: \"3yd\" is not a diameter (a number, optionally followed by m, cm, mm, ft "
                  "or in)"},
        ErrorCase{"BundleWithoutItsDiameter",
                  {"--set", "4.bundle=2"},
                  "refused table: the upper right transmission conductor has a bundle without subconductors or whose "
                  "subconductors touch"},
        ErrorCase{"ConductorsThatTouch",
                  {"--set", "2.height=21.346"},
                  "refused table: the upper left transmission conductor and the middle left transmission conductor "
                  "touch or overlap"},
        ErrorCase{"ConductorAtTheGround",
                  {"--set", "7.height=0.005"},
                  "refused table: the left distribution conductor reaches the ground: its height is not above its "
                  "radius"},
        ErrorCase{"Frequency", {"--frequency", "55"}, "--frequency 55: expected 50 or 60"},
        ErrorCase{"TwoElectricLimits",
                  {"--limit", "5kV/m", "--limit", "4000V/m"},
                  "--limit: \"4000V/m\": an electric limit (kV/m or V/m) is given already"},
        ErrorCase{"TwoMagneticLimits",
                  {"--limit", "5mG", "--limit", "6mG"},
                  "--limit: \"6mG\": a magnetic limit (mG, uT or µT) is given already"},
        ErrorCase{"TwoLevels",
                  {"--limit", "public", "--limit", "occupational"},
                  "--limit: \"occupational\": a level (public or occupational) is given already"},
        ErrorCase{"ElectricLimitNotPositive", {"--limit", "0kV/m"}, "--limit 0kV/m: \"0\" is not a positive number"}),
    [](const auto& info) { return info.param.name; });

TEST(ElectricPoleFile, TakesTheColumnsAfterHeight) {
  // A dash keeps the slot's default, and columns may be left off at the end: the line of slot 7
  // stops after height and keeps its 12.47 kV. The lengths take units, so 18in becomes 0.4572 m.
  const std::string pole =
      "# slot phase amps arm height kv diameter bundle bundle-diameter\n"
      "1 - - - - 230 30mm 2 18in\n"
      "7 - - - -\n";
  const ProfileRun run = runOf({"--pole", "my.pole", "--at", "0,1"}, {{"my.pole", pole}});
  EXPECT_EQ(run.electric[1].kvLineToLine, 230);
  EXPECT_DOUBLE_EQ(run.electric[1].diameterM, 0.03);
  EXPECT_EQ(run.electric[1].subconductors, 2);
  EXPECT_DOUBLE_EQ(run.electric[1].bundleDiameterM, 18 * 0.0254);
  EXPECT_EQ(run.electric[7].kvLineToLine, 12.47);
  // Three subconductors on a circle of 0.1 mm must touch. The refusal names the file's line and
  // columns, where the same fault from --set names the table.
  EXPECT_EQ(errorOf({"--pole", "my.pole", "--at", "0,1"}, {{"my.pole", "5 - - - - - - 3 0.1mm\n"}}),
            "my.pole:1: the middle right transmission conductor has a bundle without subconductors or whose "
            "subconductors touch (columns diameter, bundle, bundle-diameter)");
  // The kv column takes a bare number, unlike the diameter columns, so a unit makes it unreadable.
  EXPECT_EQ(errorOf({"--pole", "my.pole", "--at", "0,1"}, {{"my.pole", "5 - - - - 69kV\n"}}),
            "my.pole:1: kv: \"69kV\" is not a number");
}

// A pole file whose geometry is refused is refused by both programs in the
// same line: its FILE:LINE, and for a bundle the columns.
TEST(ElectricPoleFile, IsRefusedAsTheInteractiveProgramRefusesIt) {
  // mkdtemp() writes the folder's real name over the X's, so this must be an array that can be
  // changed, not a pointer to a literal. Each run gets a new folder.
  char folder[] = "/tmp/quorvel-pole-geometry-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/my.pole";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"# the bundle\n5 - - - - - - 3 0.1mm\n",
       ":2: the middle right transmission conductor has a bundle without subconductors or whose subconductors touch "
       "(columns diameter, bundle, bundle-diameter)"},
      {"1 - - - - - 30mm 2 0\n",
       ":1: the upper left transmission conductor has a bundle without subconductors or whose subconductors touch "
       "(columns diameter, bundle, bundle-diameter)"},
      {"2 - - - 21.346\n",
       ":1: the upper left transmission conductor and the middle left transmission conductor touch or overlap"},
  };
  for (const auto& [text, refusal] : cases) {
    // Opening the file again empties it of the previous case, and the unnamed stream closes it
    // before loadPoleFile() reads it.
    std::ofstream(path) << text;
    // This stays empty when nothing is thrown, so a pole file that is accepted fails the
    // comparison below.
    std::string interactive;
    try {
      (void)loadPoleFile(path);
    } catch (const PoleError& refused) {
      interactive = refused.what();
    }
    // An expectation, not an assertion: the loop goes on after a failure, and the removal of the
    // file and folder is still reached.
    EXPECT_EQ(interactive, path + refusal) << text;
    EXPECT_EQ(errorOf({"--pole", path, "--at", "0,1"}, {{path, text}}), path + refusal) << text;
  }
  // The file goes first, as rmdir() removes only an empty folder.
  std::remove(path.c_str());
  rmdir(folder);
}

TEST(BelowTheGround, HasItsMagneticFieldAndNoElectricField) {
  const ProfileRun run = runOf({"--at", "2,-1", "--at", "2,1", "--csv"});
  const std::vector<CsvRow> rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 2U);
  // Below the ground: every magnetic quantity, no electric one.
  for (const QuantityRow& entry : quantitiesShown(false)) {
    const std::string& value = cell(rows[0], entry.csvName);
    if (entry.electric) {
      EXPECT_EQ(value, "") << entry.csvName;
    } else {
      EXPECT_NE(value, "NaN") << entry.csvName;
      EXPECT_NE(value, "") << entry.csvName;
    }
  }
  // 0 stands for no conductor, since the slots count from 1.
  EXPECT_EQ(cell(rows[0], "conductor"), "0");
  EXPECT_EQ(cell(rows[0], "status"), "below-ground");
  EXPECT_EQ(cell(rows[1], "status"), "ok");

  const std::vector<std::string> table = linesOf(outputOf(runOf({"--at", "2,-1"})));
  ASSERT_GE(table.size(), 2U);
  EXPECT_TRUE(table[1].ends_with("  no electric field: the point is below the ground")) << table[1];
  // Passes when the line has " mG" or, failing that, a decimal point: either shows that a magnetic
  // value is still printed. In the first case the 0 merely stands for a position that is not npos.
  EXPECT_NE(table[1].find(" mG") == std::string::npos ? table[1].find('.') : 0, std::string::npos);
  const std::string summary = outputOf(runOf({"--at", "2,-1"}));
  EXPECT_NE(summary.find("  no electric field at x = 2.00 m, y = -1.00 m: the point is below the ground\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  points: 1, 1 below the ground\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("  no point has an electric field to show\n"), std::string::npos) << summary;
}

// The upper left conductor carries no current by default, so only the
// electric field finds the point inside it; --radius 0 lets the magnetic
// field be shown right beside the left distribution conductor, which does.
TEST(InsideAConductor, IsNamedForTheElectricField) {
  // The points need only lie within the conductor's radius of its centre, about 14 mm for slot 1.
  for (const auto& [at, slot] : {std::pair{"2.438,21.336", 1}, std::pair{"1.07,9.15", 7}}) {
    const ProfileRun run = runOf({"--at", at, "--radius", "0", "--csv"});
    const PointField f = fieldsOf(run).at(0);
    // The magnetic status stays Ok here, so the CSV's status and conductor below come from the
    // electric side.
    ASSERT_EQ(f.status, PointStatus::Ok) << at;
    EXPECT_EQ(f.electric, ElectricStatus::InsideConductor) << at;
    EXPECT_EQ(f.electricConductor, slot) << at;
    const std::vector<CsvRow> rows = csvRows(outputOf(run));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(cell(rows[0], "conductor"), std::to_string(slot)) << at;
    for (const QuantityRow& entry : quantitiesShown(false)) {
      // Comparing two truth values tests both directions: every electric cell is NaN and no
      // magnetic one is.
      EXPECT_EQ(cell(rows[0], entry.csvName) == "NaN", entry.electric) << at << " " << entry.csvName;
    }
    EXPECT_EQ(cell(rows[0], "status"), "inside-conductor") << at;
    EXPECT_EQ(electricClause(f, slotPhrases()), "the point lies inside the " + std::string(conductorName(slot)));
  }
}

// The CSV's electric columns are the prepared pole's field at the point as
// solved, to nine significant digits, and the ratio to the limit.
TEST(ElectricCsv, WritesTheFieldAtThePointAsSolved) {
  // --limit-on max and 50 Hz decide the ratio expected below: the maximum field over 5 kV/m, not
  // the resultant over 4.16667.
  const ProfileRun run = runOf({"--at", "-7.5,1.5", "--csv", "--limit-on", "max", "--frequency", "50"});
  const std::vector<CsvRow> rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 1U);
  const PointField f = fieldsOf(run).at(0);
  // The field is asked for at the run's own point, not at the typed numbers, so any rounding of
  // the coordinates is the same on both sides.
  const ElectricPointField direct = run.electricPole->at(f.point.x, f.point.y);
  // The result is a variant, and std::get would throw if it held something other than a field.
  ASSERT_TRUE(std::holds_alternative<ElectricField>(direct));
  const ElectricField& e = std::get<ElectricField>(direct);
  char nine[32];
  const std::pair<std::string_view, double> expected[] = {{"e_resultant_kV_m", e.resultantKvM},
                                                          {"e_max_kV_m", e.maxKvM},
                                                          {"e_min_kV_m", e.minKvM},
                                                          {"e_limit_ratio", e.maxKvM / 5}};
  for (const auto& [column, value] : expected) {
    // The value is compared as text, so the number of digits is tested along with the value.
    std::snprintf(nine, sizeof nine, "%.9g", value);
    EXPECT_EQ(cell(rows[0], column), nine) << column;
  }
  EXPECT_EQ(cell(rows[0], "status"), "ok");
}

// The limit that the arguments should give: kvPerM is its value, description the words the summary
// uses for it, and onMax whether the maximum field is checked instead of the resultant.
struct LimitCase {
  std::string name;
  std::vector<std::string> args;
  double kvPerM;
  std::string description;
  bool onMax;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ElectricLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ElectricLimit, GivesTheRatioAndTheSummaryLine) {
  const LimitCase& c = GetParam();
  const ProfileRun run = runOf(with(c.args, {"--at", "-7.5,1"}));
  EXPECT_DOUBLE_EQ(run.settings.limitKvM, c.kvPerM);
  const PointField f = fieldsOf(run).at(0);
  // The same choice of quantity decides the ratio here and the wording of the summary line below.
  EXPECT_DOUBLE_EQ(f[Quantity::ELimitRatio], (c.onMax ? f[Quantity::EMax] : f[Quantity::EResultant]) / c.kvPerM);
  const std::string text = outputOf(run);
  EXPECT_NE(text.find("  electric limit: " + c.description + ", checked against the " +
                      (c.onMax ? "maximum field" : "resultant") + "\n"),
            std::string::npos)
      << text;
}

// The levels fall with the frequency: the public one is 250 / 60 = 4.16667 or 250 / 50 = 5 kV/m,
// the occupational one twice that. A magnetic value alone leaves the electric limit at the public
// level.
INSTANTIATE_TEST_SUITE_P(
    Levels, ElectricLimit,
    ::testing::Values(
        LimitCase{"PublicAt60HzByDefault", {}, 250.0 / 60, "ICNIRP 2010 general public at 60 Hz, 4.16667 kV/m", false},
        LimitCase{"PublicAt50Hz", {"--frequency", "50"}, 5, "ICNIRP 2010 general public at 50 Hz, 5 kV/m", false},
        LimitCase{"OccupationalAt60Hz",
                  {"--limit", "occupational"},
                  500.0 / 60,
                  "ICNIRP 2010 occupational at 60 Hz, 8.33333 kV/m",
                  false},
        LimitCase{"OccupationalAt50HzOnTheMaximum",
                  {"--limit", "occupational", "--frequency", "50", "--limit-on", "max"},
                  10,
                  "ICNIRP 2010 occupational at 50 Hz, 10 kV/m",
                  true},
        LimitCase{"AValueInKvPerMeter", {"--limit", "2.5kV/m"}, 2.5, "2.5 kV/m (2500 V/m)", false},
        LimitCase{"AValueInVoltsPerMeter", {"--limit", "300V/m"}, 0.3, "0.3 kV/m (300 V/m)", false},
        LimitCase{
            "AValueBesideAMagneticValue", {"--limit", "100uT", "--limit", "1kV/m"}, 1, "1 kV/m (1000 V/m)", false},
        LimitCase{"AMagneticValueKeepsThePublicLevel",
                  {"--limit", "100uT", "--frequency", "50"},
                  5,
                  "ICNIRP 2010 general public at 50 Hz, 5 kV/m",
                  false}),
    [](const auto& info) { return info.param.name; });

// A level sets both limits and a value replaces the one of its own field, whichever comes first.
// With the level first, 3 kV/m replaces the electric limit and 10000 mG remains; with the value
// first, 50uT stays at 500 mG and the level supplies 500 / 60 kV/m.
TEST(ElectricLimit, AValueTakesThePlaceOfTheLevelForItsFieldOnly) {
  const ProfileRun run = runOf({"--limit", "occupational", "--limit", "3kV/m", "--at", "0,1"});
  EXPECT_EQ(run.limit.milligauss, 10000);
  EXPECT_EQ(run.limit.electric.kvPerM, 3);
  const ProfileRun magnetic = runOf({"--limit", "50uT", "--limit", "occupational", "--at", "0,1"});
  EXPECT_EQ(magnetic.limit.milligauss, 500);
  EXPECT_DOUBLE_EQ(magnetic.limit.electric.kvPerM, 500.0 / 60);
}

TEST(ElectricSummary, GivesTheHighestFieldWhereTheEdgesAndTheMargin) {
  // The limit of 0.1 kV/m is set low so that the highest field exceeds it and the summary takes
  // the wording for an excess.
  const ProfileRun run = runOf({"--from", "-30", "--to", "30", "--step", "1", "--row", "-15,15", "--limit", "0.1kV/m"});
  double highest = 0;
  double highestX = 0;
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    const PointField f = fieldsOf(run).at(i);
    // The comparison is strict, so of equal fields the first point, the one furthest to the
    // negative side, is kept.
    if (f[Quantity::EResultant] > highest) {
      highest = f[Quantity::EResultant];
      highestX = run.points.at(i).x.value;
    }
  }
  const std::string text = outputOf(run);
  char expected[160];
  std::snprintf(expected, sizeof expected, "  highest electric field:         %.3f kV/m at x = %.2f m, y = 1.00 m\n",
                highest, highestX);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  std::snprintf(expected, sizeof expected,
                "  electric margin: the highest electric field EXCEEDS the electric limit by %.3f kV/m (%.4g times "
                "the limit)\n",
                highest - 0.1, highest / 0.1);
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  // The edge's values come from a separate run with that single point, under the same limit so
  // that the percentage agrees.
  const PointField edge = fieldsOf(runOf({"--at", "15,1", "--limit", "0.1kV/m"})).at(0);
  std::snprintf(expected, sizeof expected,
                "; electric field %.3f kV/m, maximum %.3f kV/m, %.4g%% of the electric limit\n",
                edge[Quantity::EResultant], edge[Quantity::EMax], edge[Quantity::ELimitRatio] * 100);
  EXPECT_NE(text.find(std::string("  right-of-way edge at x = 15.00 m, y = 1.00 m: ")), std::string::npos) << text;
  // The edge's label and its electric part are searched for separately because the magnetic values
  // stand between them on the line.
  EXPECT_NE(text.find(expected), std::string::npos) << text;
}

}  // namespace
}  // namespace quorvel::profile
