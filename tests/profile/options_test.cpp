/*
 * Checks how a command line becomes a run: the options are parsed, their values read and resolved
 * against each other, and the points and the pole table worked out from them. Tests of parsing
 * call parseCommandLine and look at the fields of the result, while tests of the whole path go
 * through runOf, or through errorOf where a refusal is expected. Both of these can be handed pole
 * files as pairs of name and text, so those cases need nothing on disk. Most groups are tables of
 * cases, and refusals are mostly compared word for word, so the wording of a message is part of
 * what is fixed here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plan/option_help.h"
#include "profile_fixture.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

namespace quorvel::profile {
namespace {

using testing::ErrorCase;
using testing::errorOf;
using testing::runOf;

// Carries the parameter and no state. Its instantiated tests run as Options/RefusedCommandLine,
// apart from the plain TEST of the same suite name further down, which a test filter must name
// separately.
class RefusedCommandLine : public ::testing::TestWithParam<ErrorCase> {};

// The whole message is compared, without the program's name in front, which the built program adds
// when it prints.
TEST_P(RefusedCommandLine, NamesTheOptionAndTheReason) { EXPECT_EQ(errorOf(GetParam().args), GetParam().message); }

// The limits on size differ in kind. 3.4e38 fits a single (largest about 3.4028235e38), but as µT
// it is ten times that in mG and does not. 1e-300 stores as 0. 1e-38 does not, but a field of 4 mG
// divided by it gives 4e38, beyond the range. CsvAndPlot gives no points either, so the clash of
// the two forms is reported ahead of the missing points.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedCommandLine,
    ::testing::Values(
        ErrorCase{"UnknownOption", {"--wide"}, "--wide: unknown option (see --help)"},
        ErrorCase{"MissingValue", {"--at"}, "--at: needs a value"},
        ErrorCase{"SlotOutOfRange",
                  {"--set", "12.amps=5", "--at", "0,1"},
                  "--set 12.amps=5: the slot must be a number from 1 to 11"},
        ErrorCase{
            "UnknownField",
            {"--set", "3.volts=5", "--at", "0,1"},
            "--set 3.volts=5: the field must be phase, amps, arm, height, kv, diameter, bundle or bundle-diameter"},
        ErrorCase{"ComputedCurrent",
                  {"--set", "10.amps=5", "--at", "0,1"},
                  "--set 10.amps=5: the amps of slot 10 is computed from the distribution currents; only its arm "
                  "and height can be set"},
        ErrorCase{"NotANumber", {"--set", "7.amps=abc", "--at", "0,1"}, "--set 7.amps=abc: \"abc\" is not a number"},
        ErrorCase{"BeyondTheSingleRange",
                  {"--set", "7.amps=3.4028236e38", "--at", "0,1"},
                  "--set 7.amps=3.4028236e38: \"3.4028236e38\" is beyond the single-precision range"},
        ErrorCase{"LengthWithAnUnknownUnit",
                  {"--set", "1.arm=80yd", "--at", "0,1"},
                  "--set 1.arm=80yd: \"80yd\" is not a length (a number, optionally followed by m, cm, mm, ft or in)"},
        ErrorCase{"UnbalancedTransmission",
                  {"--set", "4.phase=0", "--at", "0,1"},
                  "refused table: the right transmission (slots 4-6) phases 0, 0, 120 are not a balanced triple "
                  "(m-120, m, m+120)"},
        ErrorCase{"UnbalancedDistribution",
                  {"--set", "8.phase=120", "--at", "0,1"},
                  "refused table: the distribution (slots 7-9) phases 120, 120, 240 are neither a balanced triple "
                  "(m-120, m, m+120) nor have two phases at 0"},
        // The dialogue would store 119.9 as 119: a command line refuses it
        // rather than cut it.
        ErrorCase{"FractionalDistributionPhase",
                  {"--set", "7.phase=119.9", "--at", "0,1"},
                  "--set 7.phase=119.9: \"119.9\" is not a whole number of degrees, as a distribution phase (slots 7 "
                  "to 9) must be"},
        ErrorCase{"DiameterMeantInMillimeters",
                  {"--set", "1.diameter=28.1", "--at", "0,1"},
                  "--set 1.diameter=28.1: \"28.1\" is 28.1 m, too wide for a conductor (at most 0.2 m): did you mean "
                  "28.1mm?"},
        ErrorCase{"ProfileInMixedMetricUnits",
                  {"--from", "-10", "--to", "10", "--step", "50cm"},
                  "--from -10: --from, --to and --step must be in the same unit"},
        ErrorCase{"PointWithoutComma", {"--at", "5"}, "--at 5: expected X,Y, for example 24.38,1 or 80f,6f"},
        ErrorCase{"PointNotALength",
                  {"--at", "5,x"},
                  "--at 5,x: X and Y must be lengths (a number, optionally followed by m, cm, mm, ft or in)"},
        ErrorCase{"ProfileWithoutStep",
                  {"--from", "-10", "--to", "10"},
                  "--step: missing: a lateral profile needs --from, --to and --step"},
        ErrorCase{"ZeroStep",
                  {"--from", "-10", "--to", "10", "--step", "0", "--height", "1"},
                  "--step 0: must be greater than 0"},
        ErrorCase{"MixedUnits",
                  {"--from", "-10f", "--to", "10", "--step", "1", "--height", "1"},
                  "--from -10f: --from, --to and --step must be in the same unit"},
        ErrorCase{"AtWithProfile",
                  {"--at", "0,1", "--from", "0", "--to", "1", "--step", "1", "--height", "1"},
                  "--at 0,1: cannot be combined with --from, --to and --step"},
        ErrorCase{"HeightWithPointsOnly",
                  {"--at", "0,1", "--height", "2"},
                  "--height 2: applies to a lateral profile (--from, --to, --step) and to --row only"},
        ErrorCase{"BadLimit",
                  {"--limit", "5kV", "--at", "0,1"},
                  "--limit 5kV: \"5kV\" is not public, occupational or a value with the unit mG, uT or µT (e.g. "
                  "250mG), or kV/m or V/m (e.g. 5kV/m)"},
        ErrorCase{"NegativeLimit", {"--limit", "-3uT", "--at", "0,1"}, "--limit -3uT: \"-3\" is not a positive number"},
        ErrorCase{"CsvAndPlot", {"--csv", "--plot"}, "--plot: --csv and --plot cannot be combined"},
        ErrorCase{"NoPoints", {}, "no points: give --at X,Y or --from, --to and --step (see --help)"},
        ErrorCase{"MissingPoleFile",
                  {"--pole", "nowhere.pole", "--at", "0,1"},
                  "--pole nowhere.pole: cannot be opened: No such file or directory"},
        ErrorCase{"AmbiguousPrefix", {"--p", "x"}, "--p: ambiguous: --pole or --plot or --png or --pdf (see --help)"},
        ErrorCase{"ValueToAFlag", {"--csv=yes"}, "--csv: takes no value"},
        ErrorCase{"UnknownShortOption", {"-x"}, "-x: unknown option (see --help)"},
        ErrorCase{"ArgumentAfterTheOptions", {"--at", "0,1", "--", "--csv"}, "--csv: unexpected argument (see --help)"},
        ErrorCase{"StrayArgument", {"0,1"}, "0,1: unexpected argument (see --help)"},
        ErrorCase{"LimitBeyondTheSingleRange",
                  {"--limit", "3.5e38mG", "--at", "0,1"},
                  "--limit 3.5e38mG: \"3.5e38\" is beyond the single-precision range"},
        ErrorCase{"LimitBeyondTheSingleRangeInMilligauss",
                  {"--limit", "3.4e38uT", "--at", "0,1"},
                  "--limit 3.4e38uT: \"3.4e38\" is beyond the single-precision range once in mG"},
        ErrorCase{"LimitThatStoresAsZero",
                  {"--limit", "1e-300mG", "--at", "0,1"},
                  "--limit 1e-300mG: \"1e-300\" is too small: it stores as 0 in single precision"},
        ErrorCase{"LimitWhoseRatioWouldBeInfinite",
                  {"--limit", "1e-38mG", "--at", "0,1"},
                  "--limit 1e-38mG: \"1e-38\" is too small: the ratio of a field to it would be beyond the single "
                  "range"},
        ErrorCase{"LimitNotANumber", {"--limit", "lotsmG", "--at", "0,1"}, "--limit lotsmG: \"lots\" is not a number"},
        ErrorCase{"ArmBeyondTheSingleRange",
                  {"--set", "7.arm=1e39", "--at", "0,1"},
                  "--set 7.arm=1e39: \"1e39\" is beyond the single-precision range"},
        ErrorCase{"PointBeyondTheSingleRange",
                  {"--at", "1e39,1"},
                  "--at 1e39,1: \"1e39\" is beyond the single-precision range"},
        ErrorCase{"UnknownUnits", {"--units", "yd", "--at", "0,1"}, "--units yd: expected m or ft"},
        ErrorCase{"UnknownLimitOn", {"--limit-on", "min", "--at", "0,1"}, "--limit-on min: expected resultant or max"},
        ErrorCase{"NegativeRadius", {"--radius", "-1", "--at", "0,1"}, "--radius -1: must not be negative"},
        ErrorCase{"RowWithOneEdge",
                  {"--row", "15", "--at", "0,1"},
                  "--row 15: expected X1,X2, for example -15,15 or -50f,50f"},
        ErrorCase{"PlotOfOneDistance",
                  {"--plot", "--at", "1,1", "--at", "1,5"},
                  "--plot: the points must lie at two or more distances X"},
        ErrorCase{"BothFieldsOnAMap",
                  {"--grid", "-10:10:1,0:10:1", "--svg", "map.svg", "--field", "both"},
                  "--field both: draws the chart of a profile (--svg, --png or --pdf with --from, --to, --step)"},
        ErrorCase{"BothFieldsOnALogScale",
                  {"--from", "-10", "--to", "10", "--step", "1", "--svg", "c.svg", "--field", "both", "--log"},
                  "--field both: the chart of both fields has linear axes: --log cannot be given too"},
        ErrorCase{"SectionSketchWithoutAChart",
                  {"--from", "-10", "--to", "10", "--step", "1", "--show-section"},
                  "--show-section: sketches the section above the chart of a profile (--svg, --png or --pdf)"},
        ErrorCase{"VerticalScaleOfAChart",
                  {"--from", "-10", "--to", "10", "--step", "1", "--svg", "c.svg", "--vertical-scale", "3"},
                  "--vertical-scale 3: applies to the pictures of a --grid"},
        ErrorCase{"VerticalScaleBeyondTwenty",
                  {"--grid", "-10:10:1,0:10:1", "--svg", "map.svg", "--vertical-scale", "25"},
                  "--vertical-scale 25: expected how many times the heights are enlarged, from 1 to 20 (2, 5)"},
        ErrorCase{"EdgesChartWithoutARow",
                  {"--from", "-10", "--to", "10", "--step", "1", "--edges-chart", "edges.png"},
                  "--edges-chart edges.png: draws the fields at the right-of-way edges: give --row X1,X2"},
        ErrorCase{"SizeWithoutAPicture",
                  {"--from", "-10", "--to", "10", "--step", "1", "--size", "800x600"},
                  "--size 800x600: applies to --svg, --png, --pdf and --edges-chart"},
        ErrorCase{"EdgesChartOfNoPictureFormat",
                  {"--from", "-10", "--to", "10", "--step", "1", "--row", "-5,5", "--edges-chart", "edges.jpg"},
                  "--edges-chart edges.jpg: expected a file name ending in .png, .pdf or .svg"}),
    [](const auto& info) { return info.param.name; });

// Every option that is not repeatable is refused the second time, whatever
// the values, in the same words.
class RepeatedOption : public ::testing::TestWithParam<std::vector<std::string>> {};

// With {"--from", "1"} the arguments become --from 1 --from 1. A pole file need not exist for its
// case, as the repetition is what gets reported.
TEST_P(RepeatedOption, IsRefusedTheSecondTime) {
  std::vector<std::string> args = GetParam();
  // The copy in args is the one that grows. Both iterators point into the parameter itself, so the
  // insertion cannot invalidate them.
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  // The refusal quotes an option with its value but a flag alone: "--step 1" against "--csv".
  const std::string second = GetParam().size() == 2 ? GetParam()[0] + " " + GetParam()[1] : GetParam()[0];
  EXPECT_EQ(errorOf(args), second + ": given more than once");
}

// --help and --version are in the table as well: asking for help does not excuse a repeated
// option. A new option that may be given once belongs here.
INSTANTIATE_TEST_SUITE_P(
    Options, RepeatedOption,
    ::testing::Values(std::vector<std::string>{"--pole", "a.pole"}, std::vector<std::string>{"--from", "1"},
                      std::vector<std::string>{"--to", "1"}, std::vector<std::string>{"--step", "1"},
                      std::vector<std::string>{"--height", "1"}, std::vector<std::string>{"--row", "1,2"},
                      std::vector<std::string>{"--radius", "1"}, std::vector<std::string>{"--units", "m"},
                      std::vector<std::string>{"--limit-on", "max"}, std::vector<std::string>{"--frequency", "50"},
                      std::vector<std::string>{"--csv"}, std::vector<std::string>{"--plot"},
                      std::vector<std::string>{"--help"}, std::vector<std::string>{"--version"}),
    [](const auto& info) {
      // Test names may not hold hyphens, so the leading "--" is cut and the others become
      // underscores: --limit-on gives limit_on. The value is not in the name, so two rows for one
      // option would clash.
      std::string name;
      for (const char c : info.param[0].substr(2)) {
        name += c == '-' ? '_' : c;
      }
      return name;
    });

// Each value is read once, as the option is taken: a length with its unit
// and the coordinate the dialogue would store, a pair of them, a choice.
TEST(CommandLine, ReadsEachValueOnceIntoWhatItStandsFor) {
  // The value -30f begins with a dash and is still taken as the value of --from, not as an option.
  const CommandLine line = parseCommandLine(
      {"--from",  "-30f", "--to",       "250cm", "--step",      "0.5", "--at",     "80f,6f", "--row",    "-15,15",
       "--units", "ft",   "--limit-on", "max",   "--frequency", "50",  "--b-unit", "uT",     "--radius", "1in"});
  // Stops the test here if one is missing, because the lines below dereference them.
  ASSERT_TRUE(line.from && line.to && line.step && line.radius && line.row);
  // A length is kept in three forms: typed is the number and unit as written, asked is the same in
  // meters or feet, and coordinate is the single the dialogue would store.
  EXPECT_EQ(line.from->typed.value, -30);
  EXPECT_EQ(line.from->typed.unit, LengthUnit::Feet);
  EXPECT_EQ(line.from->asked.unit, Unit::Feet);
  // Compared exactly with what coordinate() gives for the same text, so that the command line and
  // the dialogue cannot drift apart by a rounding.
  EXPECT_EQ(line.from->coordinate, *coordinate("-30f"));
  EXPECT_EQ(line.to->typed.unit, LengthUnit::Centimeters);
  // Centimeters stay in typed, but asked knows meters and feet: 250 cm is asked as 2.5.
  EXPECT_EQ(line.to->asked.value, 2.5);
  // A radius is a distance and not a position, so it is checked against lengthMeters() rather than
  // coordinate().
  EXPECT_EQ(line.radius->meters, *lengthMeters("1in"));
  ASSERT_EQ(line.at.size(), 1U);
  // In a pair, index 0 is the first number given and index 1 the second: here X, then Y.
  EXPECT_EQ(line.at[0].lengths[0].coordinate, *coordinate("80f"));
  EXPECT_EQ(line.at[0].lengths[1].coordinate, *coordinate("6f"));
  EXPECT_EQ(line.row->lengths[0].asked.value, -15);
  EXPECT_EQ(line.units, Unit::Feet);
  EXPECT_EQ(line.limitOn, LimitOn::Max);
  EXPECT_EQ(line.frequencyHz, 50);
  EXPECT_EQ(line.microtesla, true);
}

// A value that does not read is refused by name, after the option's own
// problems, and not at all when help or the version is asked for.
TEST(CommandLine, RefusesAValueThatDoesNotReadUnlessHelpIsAsked) {
  // The last two rows fix the order of refusals. With two bad values the first one given is named,
  // and a stray word is named ahead of a bad value given before it.
  for (const auto& [args, refusal] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--from", "x"}, "--from x: \"x\" is not a length (a number, optionally followed by m, cm, mm, ft or in)"},
           {{"--at", "1,x"},
            "--at 1,x: X and Y must be lengths (a number, optionally followed by m, cm, mm, ft or in)"},
           {{"--row", "1"}, "--row 1: expected X1,X2, for example -15,15 or -50f,50f"},
           {{"--units", "yd"}, "--units yd: expected m or ft"},
           {{"--frequency", "55"}, "--frequency 55: expected 50 or 60"},
           {{"--radius", "-1"}, "--radius -1: must not be negative"},
           {{"--units", "yd", "--frequency", "55"}, "--units yd: expected m or ft"},
           {{"--units", "yd", "extra"}, "extra: unexpected argument (see --help)"},
       }) {
    try {
      (void)parseCommandLine(args);
      // Without this, a command line wrongly accepted would throw nothing and the row would pass
      // unnoticed.
      ADD_FAILURE() << args[0];
    } catch (const ProfileError& refused) {
      EXPECT_EQ(std::string(refused.what()), refusal);
    }
    // The same arguments again with --help at the end, so the bad value has already been met when
    // help is asked for.
    std::vector<std::string> withHelp = args;
    // The stray word is taken out because it is no value that fails to read, and those are what
    // --help is to excuse here.
    withHelp.erase(std::remove(withHelp.begin(), withHelp.end(), "extra"), withHelp.end());
    withHelp.emplace_back("--help");
    // If the bad value were still refused, parseCommandLine would throw here, outside any try, and
    // the test would fail.
    EXPECT_TRUE(parseCommandLine(withHelp).help) << args[0];
  }
}

// A word after an option whose value is optional is no value of it: the
// refusal says how to give one, unless "--" ended the options before it.
TEST(CommandLine, SaysAnOptionalValueIsGivenJoined) {
  // The hint appears in the first row alone. In the second "--" stands between the option and the
  // word, and in the third the option already has its value e, so advice to join one would
  // mislead.
  for (const auto& [args, refusal] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--optimise-phasing", "b"},
            "b: unexpected argument (see --help); --optimise-phasing takes its value joined: --optimise-phasing=b"},
           {{"--optimise-phasing", "--", "b"}, "b: unexpected argument (see --help)"},
           {{"--optimise-phasing=e", "b"}, "b: unexpected argument (see --help)"},
       }) {
    try {
      (void)parseCommandLine(args);
      // The last argument is the word that should have been refused, so it tells which row was
      // accepted.
      ADD_FAILURE() << args.back();
    } catch (const ProfileError& refused) {
      EXPECT_EQ(std::string(refused.what()), refusal);
    }
  }
}

TEST(CommandLine, ReadsValuesJoinedAbbreviatedAndAfterTheirOption) {
  // --fro, --st and --cs are prefixes that fit one option each, and --limit is a full name
  // although --limit-on begins with it. The closing "--" has nothing after it and is accepted.
  const CommandLine line = parseCommandLine({"--fro=-30", "--to", "-10", "--st=5", "--limit=250mG", "--cs", "--"});
  ASSERT_TRUE(line.from && line.to && line.step);
  // The text of a value is kept as typed, whether it was joined with = or given as the next word.
  EXPECT_EQ(line.from->text, "-30");
  EXPECT_EQ(line.to->text, "-10");
  EXPECT_EQ(line.step->text, "5");
  // 250mG is already in the unit the limit is stored in, so it comes through unscaled.
  EXPECT_EQ(line.limit.milligauss, 250.0F);
  EXPECT_EQ(line.form, OutputForm::Csv);
}

// Each option of the table is taken by its full name, also where that name
// begins another's (--limit and --limit-on): a refusal, if any, is of a
// missing value or of the run, never of the name.
TEST(CommandLine, TakesEveryOptionOfItsTableByItsFullName) {
  const std::vector<std::string> names = optionNames();
  // An empty table would let the loop below pass without checking anything.
  ASSERT_FALSE(names.empty());
  // A set drops duplicates, so equal sizes mean that no name is listed twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    // Stays empty when the option is accepted alone, as a flag can be. Both searches below then
    // find nothing, which is the wanted result.
    std::string refusal;
    try {
      (void)parseCommandLine({name});
    } catch (const ProfileError& refused) {
      refusal = refused.what();
    }
    // Other refusals, such as a value that is needed, are allowed. What must not happen is that
    // the name itself fails to be found.
    EXPECT_EQ(refusal.find("unknown option"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("ambiguous"), std::string::npos) << refusal;
  }
}

// A command line and the unit its results are to be shown in.
struct UnitCase {
  std::string name;
  std::vector<std::string> args;
  Unit unit;
};

// GoogleTest finds this by the type of its argument and prints the case's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const UnitCase& c, std::ostream* out) { *out << c.name; }

class ShownUnit : public ::testing::TestWithParam<UnitCase> {};

// runOf carries the command line through to a run, since the unit depends on several options
// together and not on one of them.
TEST_P(ShownUnit, IsFeetWhenEveryLengthIsInFeetUnlessChosen) {
  EXPECT_EQ(runOf(GetParam().args).unit, GetParam().unit);
}

// One length that is not in feet is enough to turn the run to meters, wherever it stands: both
// "3f,1m" and "1m,3f" do. Inches count as not feet, so "36in,6f" is in meters. A conductor's
// diameter has no say: 1.108in beside points in feet leaves the run in feet. An explicit --units
// overrules all of this.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ShownUnit,
    ::testing::Values(
        UnitCase{"NoSuffix", {"--at", "24,1"}, Unit::Meters}, UnitCase{"FeetPoint", {"--at", "80f,6f"}, Unit::Feet},
        UnitCase{"FeetWrittenFt", {"--at", "80ft,6FT"}, Unit::Feet},
        UnitCase{"FeetThenMeters", {"--at", "3f,1m"}, Unit::Meters},
        UnitCase{"MetersThenFeet", {"--at", "1m,3f"}, Unit::Meters},
        UnitCase{"UnsuffixedAfterFeet", {"--at", "80f,6f", "--at", "1,1"}, Unit::Meters},
        UnitCase{"UnsuffixedBeforeFeet", {"--at", "1,1", "--at", "80f,6f"}, Unit::Meters},
        UnitCase{"SetArmInFeetBesidePointsInMeters", {"--at", "1m,1", "--set", "1.arm=-8f"}, Unit::Meters},
        UnitCase{"SetArmInMetersBesidePointsInFeet", {"--set", "1.arm=-2.4", "--at", "8f,3f"}, Unit::Meters},
        UnitCase{"EveryLengthInFeet",
                 {"--set", "1.arm=-8f", "--from", "-10f", "--to", "10f", "--step", "1f", "--height", "3f", "--row",
                  "-5f,5f", "--radius", "0.1ft"},
                 Unit::Feet},
        UnitCase{"HeightInMetersBesideAProfileInFeet",
                 {"--from", "-10f", "--to", "10f", "--step", "1f", "--height", "1"},
                 Unit::Meters},
        UnitCase{"GridInFeet", {"--grid", "-10f:10f:5f,1f:6f:5f"}, Unit::Feet},
        UnitCase{"InchesAreNotFeet", {"--at", "36in,6f"}, Unit::Meters},
        UnitCase{"DiametersDoNotCount", {"--at", "80f,6f", "--set", "1.diameter=1.108in"}, Unit::Feet},
        UnitCase{"Chosen", {"--at", "80f,6f", "--units", "m"}, Unit::Meters},
        UnitCase{"ChosenFeet", {"--at", "24,1", "--units", "ft"}, Unit::Feet}),
    [](const auto& info) { return info.param.name; });

// The text of a pole file and the refusal it must bring.
struct PoleFileCase {
  std::string name;
  // The whole file, newlines included, because the line number in the message is counted from
  // them.
  std::string text;
  std::string message;
};

void PrintTo(const PoleFileCase& c, std::ostream* out) { *out << c.name; }

class RefusedPoleFile : public ::testing::TestWithParam<PoleFileCase> {};

// The file is passed as a pair of its name and its text, and the name comes back in the message.
// The --at gives the run a point, so that the file is the thing at fault.
TEST_P(RefusedPoleFile, NamesTheFileTheLineAndTheReason) {
  EXPECT_EQ(errorOf({"--pole", "my.pole", "--at", "0,1"}, {{"my.pole", GetParam().text}}), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedPoleFile,
    ::testing::Values(
        PoleFileCase{"TooFewColumns", "# slot phase amps arm height\n1 120 100 -2.438\n",
                     "my.pole:2: expected 5 to 9 columns (slot phase amps arm height, then optionally kv diameter "
                     "bundle bundle-diameter), found 4"},
        PoleFileCase{"BadSlot", "\n\n0 120 100 1 2\n", "my.pole:3: \"0\" is not a slot number from 1 to 11"},
        PoleFileCase{"SlotTwice", "7 - 20 - -\n8 - 1 - -\n7 - 30 - -\n",
                     "my.pole:3: slot 7 is already given on line 1"},
        PoleFileCase{"BadAmps", "1 120 lots - -\n", "my.pole:1: amps: \"lots\" is not a number"},
        PoleFileCase{"ArmBeyondTheSingleRange", "7 - - 1e39 -\n",
                     "my.pole:1: arm: \"1e39\" is beyond the single-precision range"},
        PoleFileCase{"PhaseOfTheNeutral", "10 90 - 1 6\n",
                     "my.pole:1: phase: the phase of slot 10 is computed from the distribution currents; only its "
                     "arm and height can be set"},
        // Slots 5 and 6 agree with each other (240 and 120 apart from 4's
        // 0 at the default 120 and 240 they keep), so the line of slot 4 is
        // the one at fault.
        PoleFileCase{"RefusedTableNamesTheLineAtFault", "# a pole\n8 - 5 - -\n4 0 - - -\n",
                     "refused table: my.pole:3: the right transmission (slots 4-6) phases 0, 0, 120 are not a "
                     "balanced triple (m-120, m, m+120)"}),
    [](const auto& info) { return info.param.name; });

// A phase set on the command line may be the one at fault: the refusal
// then blames no line of the file.
TEST(PoleFile, ARefusalAfterAPhaseSetNamesNoLine) {
  // The table ends with the same phases 0, 0, 120 as in RefusedTableNamesTheLineAtFault, but here
  // slot 4 was changed by --set and the file's one line gives only the current of slot 8. The
  // expected text therefore has no "my.pole:" in it.
  EXPECT_EQ(errorOf({"--pole", "my.pole", "--set", "4.phase=0", "--at", "0,1"}, {{"my.pole", "8 - 5 - -\n"}}),
            "refused table: the right transmission (slots 4-6) phases 0, 0, 120 are not a balanced triple "
            "(m-120, m, m+120)");
}

TEST(PoleFile, SetsTheGivenFieldsKeepsTheDashesAndIgnoresComments) {
  // The file mixes units and uneven spacing, and has a comment on a line of its own, another
  // behind the values and an empty line. A dash in a column leaves that field as it was.
  const ProfileRun run = runOf({"--pole", "my.pole", "--set", "2.amps=7", "--at", "0,1"},
                               {{"my.pole",
                                 "# a hand-written pole\n"
                                 "1  120  100  -8f   70f   # upper left, in feet\n"
                                 "\n"
                                 "2  -    50   -     -\n"
                                 "11 -    -    1.5   -2\n"}});
  EXPECT_EQ(run.pole[1].amps, 100);
  // -8 ft times 0.3048 is -2.4384 m.
  EXPECT_EQ(run.pole[1].armM, -2.4384F);
  // 70 ft times 0.3048 is 21.336 m.
  EXPECT_EQ(run.pole[1].heightM, 21.336F);
  EXPECT_EQ(run.pole[2].amps, 7);  // the set comes after the file
  // The dash keeps the default arm of -2.438, which differs in the fourth decimal from the -2.4384
  // that -8f gives to slot 1, so a mix-up of the two would show.
  EXPECT_EQ(run.pole[2].armM, -2.438F);
  EXPECT_EQ(run.pole[11].armM, 1.5F);
  // A negative height is accepted and stored as given.
  EXPECT_EQ(run.pole[11].heightM, -2);
}

TEST(LateralProfile, TypesEachDistanceInTheUnitOfTheOptions) {
  // Adding 0.1 over and over in binary gives values such as 0.30000000000000004, and something
  // near 5.6e-17 in place of 0. The replies must be the clean decimals a user would type. A bare
  // number gets the suffix m, so that each reply carries its own unit.
  EXPECT_EQ(profileReplies("-0.3", "0.3", "0.1"),
            (std::vector<std::string>{"-0.3m", "-0.2m", "-0.1m", "0m", "0.1m", "0.2m", "0.3m"}));
  // Options in feet give replies in feet, without a conversion.
  EXPECT_EQ(profileReplies("0f", "10f", "5f"), (std::vector<std::string>{"0f", "5f", "10f"}));
}

TEST(LateralProfile, StoresEachPointAsTheCoordinateDialogueDoes) {
  // From 70f to 80f by 10f gives two points, and index 1 is the one at 80f.
  const ProfileRun run = runOf({"--from", "70f", "--to", "80f", "--step", "10f", "--height", "6f"});
  ASSERT_EQ(run.points.size(), 2U);
  // 80 ft and 6 ft, as the coordinate dialogue stores them.
  EXPECT_EQ(run.points.at(1).solved.x, 0x1.8624e8p+4F);
  // Hexadecimal floats state the stored singles exactly. 80 ft is 24.384 m and is stored as about
  // 24.38401, and 6 ft is 1.8288 m, stored as about 1.82881: the coordinate lies 0.00001 above the
  // length.
  EXPECT_EQ(run.points.at(1).solved.y, 0x1.d42ce4p+0F);
  // And as typed.
  EXPECT_EQ(run.points.at(1).x.value, 80);
  // The value typed is kept beside the stored one, so that output can show 80 ft instead of a
  // converted and shifted number.
  EXPECT_EQ(run.points.at(1).x.unit, Unit::Feet);
}

TEST(LateralProfile, StandsOneMeterAboveGroundByDefault) {
  // No --height is given, so the height is the default.
  const ProfileRun run = runOf({"--from", "0", "--to", "1", "--step", "1"});
  // The default passes through the same conversion as a typed height: 1 m is stored as 1.00001,
  // while the line below still finds 1.
  EXPECT_EQ(run.points.at(1).solved.y, 1.00001F);
  EXPECT_EQ(run.points.at(1).y.value, 1);
}

TEST(LateralProfile, WorksOutAMillionPointsWithoutHoldingThem) {
  // The span is 999.999 m at 0.001 m a step, so 999999 steps and one point more.
  const ProfileRun run = runOf({"--from", "-500", "--to", "499.999", "--step", "0.001"});
  ASSERT_EQ(run.points.size(), 1000000U);
  // Both the reply and the value are asked for by index. Point 999999 lies at -500 + 999.999 =
  // 499.999 and has to come out as exactly that double, with no error gathered on the way.
  EXPECT_EQ(run.points.lateralReply(999999), "499.999m");
  EXPECT_EQ(run.points.at(999999).x.value, 499.999);
  EXPECT_EQ(run.points.at(999999).solved.x, *coordinate("499.999"));
  // Point 500000 is -500 + 500, which must be exactly 0 and not a tiny remainder.
  EXPECT_EQ(run.points.at(500000).x.value, 0);
  // Even 0 is stored with the 0.00001 that a coordinate carries.
  EXPECT_EQ(run.points.at(500000).solved.x, 1E-05F);
}

TEST(LateralProfile, HasNoCapBelowTheCountsADoubleHoldsExactly) {
  // 5000 / 0.0001 is 50,000,000 steps, plus the first point. Asking for the size must not build
  // the points, or this line and the next would need enormous memory.
  EXPECT_EQ(runOf({"--from", "0", "--to", "5000", "--step", "0.0001"}).points.size(), 50000001U);
  EXPECT_EQ(runOf({"--from", "0", "--to", "1E30", "--step", "1E15"}).points.size(), 1000000000000001U);
  // 1E30 / 1E13 is 1E17 steps, more than 2^53 = 9007199254740992, beyond which a double can no
  // longer tell one count from the next. The line above, with 1E15 + 1 points, stays below it.
  EXPECT_EQ(errorOf({"--from", "0", "--to", "1E30", "--step", "1E13"}),
            "--step 1E13: gives more than 9007199254740992 points");
}

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// A text and how it must look once printed.
struct PrintableCase {
  std::string name;
  // A std::string and not a C string, because one case has a NUL in the middle.
  std::string text;
  std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* out) { *out << c.name; }

class PrintableMessage : public ::testing::TestWithParam<PrintableCase> {};

// The expected texts hold a doubled backslash, which is one backslash in the output followed by
// the byte in hexadecimal.
TEST_P(PrintableMessage, EscapesWhatATerminalWouldObey) { EXPECT_EQ(printableText(GetParam().text), GetParam().shown); }

// NulAndNewline passes its length of 5, or the string would end at the NUL. Some literals are
// split in two because a hexadecimal escape takes in all hexadecimal digits that follow: "\xAEb"
// would be read as one escape. Being valid UTF-8 is not enough to be shown as it is: the micro
// sign stays, while the right-to-left override, the byte order mark and the control character
// U+009B are escaped byte by byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableMessage,
    ::testing::Values(PrintableCase{"Plain", "--at 5,x", "--at 5,x"}, PrintableCase{"MicroSign", "250µT", "250µT"},
                      PrintableCase{"TitleAndClear", "\x1b]0;T\x07\x1b[2J", "\\x1b]0;T\\x07\\x1b[2J"},
                      PrintableCase{"NulAndNewline", std::string("a\0b\nc", 5), "a\\0b\\x0ac"},
                      PrintableCase{"RightToLeftOverride",
                                    "a\xE2\x80\xAE"
                                    "b",
                                    "a\\xe2\\x80\\xaeb"},
                      PrintableCase{"ByteOrderMark",
                                    "\xEF\xBB\xBF"
                                    "5",
                                    "\\xef\\xbb\\xbf5"},
                      PrintableCase{"CsiAsC1Control",
                                    "\xc2\x9b"
                                    "2J",
                                    "\\xc2\\x9b2J"},
                      PrintableCase{"InvalidUtf8", "\xff\xe2\x82", "\\xff\\xe2\\x82"}),
    [](const auto& info) { return info.param.name; });

TEST(RefusedCommandLine, ShowsAValueWithControlBytesEscapedOnOneLine) {
  // The value lacks its comma and so is refused, and the message quotes it. The newline must
  // appear there as the four characters \x0a, or the message would break into two lines.
  EXPECT_EQ(errorOf({"--at", "1\n2"}), "--at 1\\x0a2: expected X,Y, for example 24.38,1 or 80f,6f");
}

// A value that depends on another option is read as it is given and
// resolved once the last option is known, whichever comes first: a
// limit's level at --frequency, the levels in the unit of --field.
struct ResolvedLimitCase {
  // A limit, the electric level it must come to and how that level is described.
  std::string name;
  std::vector<std::string> args;
  // In kV/m, whatever unit the limit was typed in.
  double kvPerM;
  std::string description;
};

class LimitAtTheFrequency : public ::testing::TestWithParam<ResolvedLimitCase> {};

// Goes no further than the parser, so resolving must be finished when parseCommandLine returns.
TEST_P(LimitAtTheFrequency, IsTheLevelOfThatFrequency) {
  const CommandLine line = parseCommandLine(GetParam().args);
  EXPECT_DOUBLE_EQ(line.limit.electric.kvPerM, GetParam().kvPerM);
  EXPECT_EQ(line.limit.electric.description, GetParam().description);
}

// The electric level is 500 / f for occupational and 250 / f for public, in kV/m: 10 and 5 at 50
// Hz, 4.16667 at 60 Hz. With no --limit the public level applies. An electric value given beside a
// named level replaces that level's electric part: 250V/m gives 0.25 whatever the frequency. The
// quotients are written with a decimal point because 250 / 60 in integers would be 4.
INSTANTIATE_TEST_SUITE_P(
    Options, LimitAtTheFrequency,
    ::testing::Values(ResolvedLimitCase{"OccupationalBeforeFifty",
                                        {"--limit", "occupational", "--frequency", "50"},
                                        500.0 / 50,
                                        "ICNIRP 2010 occupational at 50 Hz, 10 kV/m"},
                      ResolvedLimitCase{"PublicAfterFifty",
                                        {"--frequency", "50", "--limit", "public"},
                                        250.0 / 50,
                                        "ICNIRP 2010 general public at 50 Hz, 5 kV/m"},
                      ResolvedLimitCase{
                          "NoLimitAtSixty", {}, 250.0 / 60, "ICNIRP 2010 general public at 60 Hz, 4.16667 kV/m"},
                      ResolvedLimitCase{"AValueKeepsItsOwn",
                                        {"--limit", "occupational", "--limit", "250V/m", "--frequency", "50"},
                                        0.25,
                                        "0.25 kV/m (250 V/m)"}),
    [](const auto& info) { return info.param.name; });

// A list of levels, given before or after --field, and the numbers it must come to.
struct ResolvedLevelsCase {
  std::string name;
  std::vector<std::string> args;
  // In mG for a magnetic field and in kV/m for an electric one, in the order given.
  std::vector<double> levels;
};

class LevelsOfTheField : public ::testing::TestWithParam<ResolvedLevelsCase> {};

TEST_P(LevelsOfTheField, AreReadInItsUnit) {
  const CommandLine line = parseCommandLine(GetParam().args);
  // Ends the test if no levels were stored, before they are dereferenced.
  ASSERT_TRUE(line.pictures.levels);
  EXPECT_EQ(line.pictures.levels->value, GetParam().levels);
}

// Units may be mixed within one list, and a bare number is in the field's own unit. "1uT,20"
// becomes 10 and 20 mG, and "2,500V/m" with an electric field becomes 2 and 0.5 kV/m.
INSTANTIATE_TEST_SUITE_P(
    Options, LevelsOfTheField,
    ::testing::Values(
        ResolvedLevelsCase{"ElectricFieldGivenAfter", {"--levels", "5kV/m,250V/m", "--field", "e-max"}, {5, 0.25}},
        ResolvedLevelsCase{"ElectricFieldGivenBefore", {"--field", "e-resultant", "--levels", "2,500V/m"}, {2, 0.5}},
        ResolvedLevelsCase{"MagneticByDefault", {"--levels", "1uT,20"}, {10, 20}}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLine, RefusesLevelsInTheOtherFieldsUnitOnceTheFieldIsKnown) {
  // The field max is magnetic, so kV/m does not fit. The levels come first on the line, so the
  // refusal has to wait for --field and still quote the levels.
  EXPECT_EQ(errorOf({"--levels", "5kV/m", "--field", "max", "--at", "0,1"}),
            "--levels 5kV/m: \"5kV/m\" is not a number (levels are numbers in mG, or with mG, uT or µT)");
}

// --help is made from the option table: every option's entry is shown
// whole, under a heading of its own group.
TEST(CommandLine, HelpShowsEveryEntryOfTheTableWhole) {
  // Taken once and searched for each entry in turn.
  const std::string help = helpText();
  int entries = 0;
  for (const OptionHelp& entry : optionHelp()) {
    // An option may have an empty text. It is skipped, since an empty string is found in any text
    // and would prove nothing.
    if (!entry.text.empty()) {
      ++entries;
      EXPECT_NE(help.find(entry.text), std::string::npos) << entry.text;
      // Two spaces and the dashes at the start and a newline at the end keep each entry on lines
      // of its own when they are put one after another.
      EXPECT_TRUE(entry.text.starts_with("  --") && entry.text.ends_with("\n")) << entry.text;
    }
  }
  // Fails if no entry had a text, in which case the loop would have checked nothing.
  EXPECT_GT(entries, 0);
}

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// Each named level at each frequency: both fields' values as the bodies
// publish them, and how the summary names the magnetic one.
struct NamedLevelCase {
  // Also the suffix of the test's name, while level below is what is typed after --limit.
  std::string name;
  std::string level;
  std::string frequency;
  // In µT, as the levels are published. The test turns it into mG.
  double microtesla;
  double kvPerM;
  std::string description;
};

class NamedLimit : public ::testing::TestWithParam<NamedLevelCase> {};

// One name sets a magnetic and an electric level, so a run can be held against both.
TEST_P(NamedLimit, SetsBothFieldsAtTheFrequency) {
  const NamedLevelCase& c = GetParam();
  const CommandLine line = parseCommandLine({"--limit", c.level, "--frequency", c.frequency});
  // 1 µT is 10 mG. The limit is held in single precision, hence the cast and the comparison as
  // floats: 5000 / 60 µT gives about 833.333 mG.
  EXPECT_FLOAT_EQ(line.limit.milligauss, static_cast<float>(c.microtesla * 10));
  EXPECT_DOUBLE_EQ(line.limit.electric.kvPerM, c.kvPerM);
  EXPECT_EQ(line.limit.description, c.description);
}

// A body's name alone means its public level. The 1998 magnetic levels depend on the frequency,
// 5000 / f for the public and 25000 / f for occupational: 100 and 500 µT at 50 Hz, 83.3333 and
// 416.667 at 60 Hz. Those descriptions name the frequency. The 2010 and IEEE magnetic levels are
// the same at both, and their descriptions leave it out.
INSTANTIATE_TEST_SUITE_P(
    Options, NamedLimit,
    ::testing::Values(NamedLevelCase{"Icnirp2010ByName", "icnirp-2010-public", "60", 200, 250.0 / 60,
                                     "ICNIRP 2010 general public, 200 µT (2000 mG)"},
                      NamedLevelCase{"Icnirp2010ByBodyAlone", "icnirp-2010", "50", 200, 5,
                                     "ICNIRP 2010 general public, 200 µT (2000 mG)"},
                      NamedLevelCase{"Icnirp2010Occupational", "icnirp-2010-occupational", "50", 1000, 10,
                                     "ICNIRP 2010 occupational, 1000 µT (10000 mG)"},
                      NamedLevelCase{"Icnirp1998PublicAt50", "icnirp-1998", "50", 100, 5,
                                     "ICNIRP 1998 general public at 50 Hz, 100 µT (1000 mG)"},
                      NamedLevelCase{"Icnirp1998PublicAt60", "icnirp-1998-public", "60", 5000.0 / 60, 250.0 / 60,
                                     "ICNIRP 1998 general public at 60 Hz, 83.3333 µT (833.333 mG)"},
                      NamedLevelCase{"Icnirp1998OccupationalAt50", "icnirp-1998-occupational", "50", 500, 10,
                                     "ICNIRP 1998 occupational at 50 Hz, 500 µT (5000 mG)"},
                      NamedLevelCase{"Icnirp1998OccupationalAt60", "icnirp-1998-occupational", "60", 25000.0 / 60,
                                     500.0 / 60, "ICNIRP 1998 occupational at 60 Hz, 416.667 µT (4166.67 mG)"},
                      NamedLevelCase{"IeeePublicAt60", "ieee-c95.6", "60", 904, 5,
                                     "IEEE C95.6-2002 general public, 904 µT (9040 mG)"},
                      NamedLevelCase{"IeeePublicAt50", "ieee-c95.6-public", "50", 904, 5,
                                     "IEEE C95.6-2002 general public, 904 µT (9040 mG)"},
                      NamedLevelCase{"IeeeControlledAt60", "ieee-c95.6-controlled", "60", 2710, 20,
                                     "IEEE C95.6-2002 controlled environment, 2710 µT (27100 mG)"},
                      NamedLevelCase{"IeeeControlledAt50", "ieee-c95.6-controlled", "50", 2710, 20,
                                     "IEEE C95.6-2002 controlled environment, 2710 µT (27100 mG)"}),
    [](const auto& info) { return info.param.name; });

// Checks how the message begins and that one of the names is in it, so a name added to the list
// does not break the test.
TEST(NamedLimit, AMisspelledNameListsTheNames) {
  const std::string error = errorOf({"--limit", "icnirp-1989"});
  EXPECT_TRUE(error.starts_with("--limit icnirp-1989: \"icnirp-1989\" is not a named limit: ")) << error;
  EXPECT_NE(error.find("ieee-c95.6-controlled"), std::string::npos) << error;
}

// A name with its body and the short word occupational both count as a level, and a run takes one.
// The refusal quotes the second, which is the one too many.
TEST(NamedLimit, IsOneLevelAmongTheLimits) {
  EXPECT_EQ(errorOf({"--limit", "icnirp-1998", "--limit", "occupational"}),
            "--limit: \"occupational\": a level (public or occupational) is given already");
}

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// A bare 0 has no unit: it takes the unit of the lengths beside it, and
// the run's unit is decided by the others.
struct BareZeroCase {
  // Name of the case, used as the suffix of the test's name.
  std::string name;
  std::vector<std::string> args;
  Unit unit;
};

class BareZero : public ::testing::TestWithParam<BareZeroCase> {};

TEST_P(BareZero, TakesTheUnitOfTheOthers) { EXPECT_EQ(runOf(GetParam().args).unit, GetParam().unit); }

// What counts is whether the zero has a suffix, not how it is written: "75f,0" and "75f,0.0" stay
// in feet, but "75f,0m" is in meters. With nothing but bare zeros the run is in meters. The rule
// holds alike for points, profiles, rows, grids and an arm or height given by --set.
INSTANTIATE_TEST_SUITE_P(
    Options, BareZero,
    ::testing::Values(BareZeroCase{"AtYInFeet", {"--at", "75f,0"}, Unit::Feet},
                      BareZeroCase{"AtXInFeet", {"--at", "0,6f"}, Unit::Feet},
                      BareZeroCase{"BothBare", {"--at", "0,0"}, Unit::Meters},
                      BareZeroCase{"AZeroInMetersCounts", {"--at", "75f,0m"}, Unit::Meters},
                      BareZeroCase{"ADecimalZero", {"--at", "75f,0.0"}, Unit::Feet},
                      BareZeroCase{"AMeterBeside", {"--at", "75,0"}, Unit::Meters},
                      BareZeroCase{"ProfileFromZero", {"--from", "0", "--to", "100f", "--step", "5f"}, Unit::Feet},
                      BareZeroCase{"ProfileToZero", {"--from", "-100f", "--to", "0", "--step", "5f"}, Unit::Feet},
                      BareZeroCase{"RowEdge", {"--at", "10f,3f", "--row", "-50f,0"}, Unit::Feet},
                      BareZeroCase{
                          "HeightZero", {"--from", "0f", "--to", "10f", "--step", "5f", "--height", "0"}, Unit::Feet},
                      BareZeroCase{"GridAxes", {"--grid", "0:20f:10f,0:6f:3f"}, Unit::Feet},
                      BareZeroCase{"SetHeightZero", {"--at", "75f,3f", "--set", "7.height=0"}, Unit::Feet}),
    [](const auto& info) { return info.param.name; });

// The run's unit alone would not show that the zero itself was converted. Its reply must be "0f"
// and not "0m", or the first point would be in another unit than the rest.
TEST(BareZero, IsTheProfilesFirstPointInItsUnit) {
  const ProfileRun run = runOf({"--from", "0", "--to", "10f", "--step", "5f"});
  ASSERT_EQ(run.points.size(), 3U);
  EXPECT_EQ(run.points.lateralReply(0), "0f");
  EXPECT_EQ(run.points.at(2).x.unit, Unit::Feet);
  EXPECT_EQ(run.points.at(2).x.value, 10);
}

TEST(BareZero, DoesNotLetUnitsThatDifferPass) {
  // The zero goes along with either unit, but 10f and 5m still disagree with each other. The
  // message quotes --from, though its zero is not what causes the clash.
  EXPECT_EQ(errorOf({"--from", "0", "--to", "10f", "--step", "5m"}),
            "--from 0: --from, --to and --step must be in the same unit");
}

}  // namespace
}  // namespace quorvel::profile
