/*
 * Runs the program on small section files and compares its corona output with values recomputed in
 * the tests. The fixture writes each section to a temporary file, runs the program on it, splits
 * the CSV into rows and deletes the files afterwards. The numeric tests take the surface gradient
 * from a --conductors run and feed it to the formulas, so they check the corona arithmetic and not
 * the gradient itself. The other tests cover the text summary, map levels, scenario comparison,
 * pictures, refusals and warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"

// --corona through the built program: the corona's columns read by name
// from the CSV, worked out by hand from the gradient --conductors gives,
// the sum over phases, the altitude, and runs without --corona left as
// they were.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;
using ::quorvel::testing::cell;
using ::quorvel::testing::csvHeader;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

// One triple bundle at 500 kV, 20 m up, and a grounded wire above it.
constexpr const char* kOneBundle =
    "name,x,y,amps,phase,kv,diameter,bundle,bundle_diameter\n"
    "A,0,20,1000,0,500,30mm,3,40cm\n"
    "G,0,30,0,0,0,10mm,1,\n";

// Two equal bundles either side of x = 0, in phase: at x = 0 each phase
// is as far and as strongly charged as the other.
constexpr const char* kTwinPhases =
    "name,x,y,amps,phase,kv,diameter,bundle,bundle_diameter\n"
    "A,-8,20,1000,0,500,30mm,3,40cm\n"
    "B,8,20,1000,0,500,30mm,3,40cm\n";

// A line below the fitted voltages, with a bundle of 18.
constexpr const char* kOutsideRanges =
    "name,x,y,amps,phase,kv,diameter,bundle,bundle_diameter\n"
    "A,-5,15,100,0,138,20mm,1,\n"
    "B,5,15,100,-120,138,20mm,18,1m\n";

// Kept in the order of the CSV, because one test compares these names with the header position by
// position.
constexpr const char* kCoronaColumns[] = {"an_l5_rain_dBA",     "an_l50_rain_dBA", "an_bpa_l50_rain_dBA",
                                          "an_bpa_l5_rain_dBA", "an_bpa_fair_dBA", "ri_fair_dB"};

// Owns the section files of one test: file() records each path it writes, and TearDown() removes
// them even when an ASSERT has ended the test early.
class CoronaRun : public ::testing::Test {
 protected:
  // The test's name goes into the path so that tests running side by side do not overwrite each
  // other's files. A parameterized test has a name such as SaysWhy/0, whose slash would be taken
  // for a folder, hence the replacement. The temporary stream closes at the end of its statement,
  // so the text is complete on disk before the program is started.
  std::string file(const std::string& name, const char* text) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '-');
    const std::string path = ::testing::TempDir() + "/corona-" + test + "-" + name + ".csv";
    std::ofstream(path) << text;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& path : files_) {
      std::remove(path.c_str());
    }
  }

  // The CSV rows of a run that must succeed.
  static std::vector<CsvRow> rowsOf(const std::string& arguments) {
    const Outcome outcome = runProfile(arguments);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. A failed run
    // therefore still returns whatever rows it wrote, and callers check the count or use at(0),
    // which throws when there is none.
    EXPECT_EQ(outcome.status, 0) << arguments;
    return csvRows(outcome.out);
  }

  std::vector<std::string> files_;
};

// An empty cell makes std::stod throw, so a missing level fails the test instead of passing for 0
// dB.
double number(const CsvRow& row, const char* column) { return std::stod(cell(row, column)); }

TEST_F(CoronaRun, OneBundleAtOnePointAsWorkedByHand) {
  const std::string section = file("one", kOneBundle);
  const std::vector<CsvRow> conductors = rowsOf("--section " + section + " --conductors --csv --corona");
  ASSERT_EQ(conductors.size(), 2U);
  const double g = number(conductors[0], "max_gradient_kV_cm");
  // The expected values divide by g and take its logarithm, so a zero or tiny gradient must stop
  // the test here.
  ASSERT_GT(g, 10);
  // n = 3, d = 3 cm, D = 40 cm: (n - 1) d / D = 0.15, 20 log 3 = 9.542425094,
  // 44 log 3 = 20.993335208, g_c = 24.4 / 3^0.24 = 18.744796296.
  const double a5 = 9.542425094 + 20.993335208 - 665 / g + 22.9 * 0.15 - 46.4;
  // A50 lies below A5 by an amount that shrinks as the gradient grows. At g = 20, for example, it
  // is 266.176 / 20 - 10.4 - 1.2 = 1.71 dB.
  const double a50 = a5 - (14.2 * 18.744796296 / g - 10.4 - 8 * 0.15);
  // The logarithms above are rounded to nine decimals, which is why the tolerance is not tighter.
  EXPECT_NEAR(number(conductors[0], "a5_rain_dB"), a5, 1e-8);
  EXPECT_NEAR(number(conductors[0], "a50_rain_dB"), a50, 1e-8);
  // The grounded wire generates nothing.
  EXPECT_EQ(cell(conductors[1], "a5_rain_dB"), "");
  // The cell is empty rather than 0, because 0 dB would be a level.
  EXPECT_EQ(cell(conductors[1], "a50_rain_dB"), "");

  // The microphone 15 m below the bundle's centre: 10 log 15 = 11.760912591.
  const std::vector<CsvRow> rows = rowsOf("--section " + section + " --at 0,5 --csv --corona");
  ASSERT_EQ(rows.size(), 1U);
  // The last term is the loss along the way, 0.02 dB per meter: 0.02 x 15 = 0.3.
  EXPECT_NEAR(number(rows[0], "an_l5_rain_dBA"), a5 + 114.3 - 11.760912591 - 0.3, 1e-8);
  EXPECT_NEAR(number(rows[0], "an_l50_rain_dBA"), a50 + 114.3 - 11.760912591 - 0.3, 1e-8);
  // BPA: d_eq = 0.59 x 3^0.48 x 30 mm = 29.991036034 mm, 55 log of it = 81.234530775;
  // 11.4 log 15 = 13.407440354.
  const double l50 = -164.6 + 120 * std::log10(g) + 81.234530775 - 13.407440354 - 5.8;
  EXPECT_NEAR(number(rows[0], "an_bpa_l50_rain_dBA"), l50, 1e-8);
  EXPECT_NEAR(number(rows[0], "an_bpa_l5_rain_dBA"), l50 + 3.5, 1e-8);
  EXPECT_NEAR(number(rows[0], "an_bpa_fair_dBA"), l50 - 25, 1e-8);
  // CIGRE at 0.5 MHz: 12 r = 18, -33 log(15/20) = 4.122978308, 5 (1 - 2 (log 5)^2) = 0.114409330.
  EXPECT_NEAR(number(rows[0], "ri_fair_dB"), 3.5 * g + 18 + 4.122978308 - 30 + 0.114409330, 1e-8);
}

TEST_F(CoronaRun, PhasesAddInPowerAndTheRadioNoiseByItsRule) {
  const std::string twin = file("twin", kTwinPhases);
  const std::vector<CsvRow> conductors = rowsOf("--section " + twin + " --conductors --csv --corona");
  ASSERT_EQ(conductors.size(), 2U);
  const double g = number(conductors[0], "max_gradient_kV_cm");
  // By symmetry both phases have one gradient, which lets the a5 and g of A stand for B in
  // everything below.
  ASSERT_DOUBLE_EQ(g, number(conductors[1], "max_gradient_kV_cm"));
  const double a5 = number(conductors[0], "a5_rain_dB");
  // At x = 0, 1 m up: each phase sqrt(8^2 + 19^2) = sqrt(425) m away.
  const double r = std::sqrt(425.0);
  const std::vector<CsvRow> rows = rowsOf("--section " + twin + " --at 0,1 --csv --corona");
  ASSERT_EQ(rows.size(), 1U);
  const double phase = a5 + 114.3 - 10 * std::log10(r) - 0.02 * r;
  // Powers add, so two equal levels give 10 log 2 = 3.01 dB more than one of them, whatever the
  // level.
  EXPECT_NEAR(number(rows[0], "an_l5_rain_dBA"), phase + 10 * std::log10(2.0), 1e-9);
  // Two equal phases: neither leads by 3 dB, their mean plus 1.5 dB.
  const double ri = 3.5 * g + 18 - 33 * std::log10(r / 20) - 30 + 5 * (1 - 2 * std::pow(std::log10(5.0), 2));
  // The 1.5 dB tells the two rules apart: adding the radio noise in power would give 3.01 dB here.
  EXPECT_NEAR(number(rows[0], "ri_fair_dB"), ri + 1.5, 1e-9);
}

TEST_F(CoronaRun, AltitudeRaisesTheLevels) {
  const std::string section = file("one", kOneBundle);
  // Section and point are fixed, so the altitude is the only thing that differs between runs. The
  // caller's text starts with a space because it is appended to the arguments as it stands.
  const auto at = [&](const std::string& altitude) {
    return rowsOf("--section " + section + " --at 10,1.5 --csv --corona" + altitude).at(0);
  };
  const CsvRow sea = at("");
  const CsvRow low = at(" --altitude 300");
  const CsvRow high = at(" --altitude 1500");
  // EPRI: unchanged up to 300 m, louder above.
  EXPECT_EQ(cell(low, "an_l5_rain_dBA"), cell(sea, "an_l5_rain_dBA"));
  // The margin of 1 dB makes sure of a real rise and not a difference in the last digits.
  EXPECT_GT(number(high, "an_l5_rain_dBA"), number(sea, "an_l5_rain_dBA") + 1);
  // A5 - A50 keeps the unscaled gradient: the same at every altitude.
  EXPECT_NEAR(number(high, "an_l5_rain_dBA") - number(high, "an_l50_rain_dBA"),
              number(sea, "an_l5_rain_dBA") - number(sea, "an_l50_rain_dBA"), 1e-9);
  // BPA: H / 300 dB at every altitude, 1 dB at 300 m and 5 dB at 1500 m.
  EXPECT_NEAR(number(low, "an_bpa_l50_rain_dBA") - number(sea, "an_bpa_l50_rain_dBA"), 1, 1e-9);
  EXPECT_NEAR(number(high, "an_bpa_l50_rain_dBA") - number(sea, "an_bpa_l50_rain_dBA"), 5, 1e-9);
  // Radio interference has no altitude term.
  EXPECT_EQ(cell(high, "ri_fair_dB"), cell(sea, "ri_fair_dB"));
  // A length in feet: 984.25197 ft is 300 m.
  EXPECT_NEAR(number(at(" --altitude 984.2519685ft"), "an_bpa_l50_rain_dBA"), number(low, "an_bpa_l50_rain_dBA"), 1e-6);
}

TEST_F(CoronaRun, RadioFrequencyChangesTheRadioNoiseAlone) {
  const std::string section = file("one", kOneBundle);
  // No frequency is given here, so this run also pins the default of 0.5 MHz.
  const CsvRow half = rowsOf("--section " + section + " --at 0,1 --csv --corona").at(0);
  const CsvRow one = rowsOf("--section " + section + " --at 0,1 --csv --corona --ri-frequency 1").at(0);
  // From 0.5 to 1 MHz the term 5 (1 - 2 (log 10f)^2) goes from 0.114409330 to -5.
  EXPECT_NEAR(number(one, "ri_fair_dB") - number(half, "ri_fair_dB"), -5 - 0.114409330, 1e-8);
  EXPECT_EQ(cell(one, "an_l5_rain_dBA"), cell(half, "an_l5_rain_dBA"));
}

TEST_F(CoronaRun, BelowTheGroundNoLevel) {
  const std::string section = file("one", kOneBundle);
  // Rows come in the order of the --at options: the point below the ground first, then one above
  // it. The second shows that the columns are filled in this very run, so the empty cells of the
  // first come from its height.
  const std::vector<CsvRow> rows = rowsOf("--section " + section + " --at 0,-1 --at 0,1 --csv --corona");
  ASSERT_EQ(rows.size(), 2U);
  for (const char* column : kCoronaColumns) {
    EXPECT_EQ(cell(rows[0], column), "") << column;
    EXPECT_NE(cell(rows[1], column), "") << column;
  }
}

TEST_F(CoronaRun, WithoutCoronaNoColumnOfIt) {
  const std::string section = file("one", kOneBundle);
  // Both listings, points and conductors, each as CSV and as text. The conductor listing needs no
  // points, so only the other two forms are given a profile.
  for (const std::string form : {" --csv", "", " --conductors --csv", " --conductors"}) {
    const bool conductors = form.find("conductors") != std::string::npos;
    const Outcome outcome =
        runProfile("--section " + section + (conductors ? "" : " --from -5 --to 5 --step 5") + form);
    ASSERT_EQ(outcome.status, 0) << form;
    // The words with an underscore are parts of CSV column names; the others appear in the labels
    // of the text output.
    for (const char* word : {"an_", "ri_", "AN ", "BPA", "RI ", "a5_", "a50_"}) {
      EXPECT_EQ(outcome.out.find(word), std::string::npos) << form << ": " << word << "\n" << outcome.out;
    }
  }
  // With it, every column in the CSV, after the electric ones and before the status.
  const Outcome with = runProfile("--section " + section + " --at 0,1 --csv --corona");
  const std::vector<std::string> header = csvHeader(with.out);
  ASSERT_GE(header.size(), 7U);
  EXPECT_EQ(header[header.size() - 8], "e_limit_ratio");
  // Counted from the end, so that columns added in front do not matter. In a header of 20 columns,
  // 12 is e_limit_ratio, 13 to 18 are the corona and 19 is the status.
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(header[header.size() - 7 + k], kCoronaColumns[k]);
  }
  EXPECT_EQ(header.back(), "status");
}

TEST_F(CoronaRun, TheSummaryGivesTheHighestOfEachAndWhere) {
  const std::string section = file("one", kOneBundle);
  const Outcome outcome = runProfile("--section " + section + " --from -20 --to 20 --step 10 --corona");
  ASSERT_EQ(outcome.status, 0);
  for (const char* line :
       {"  highest AN L5 rain (dBA): ", "  highest AN L50 rain (dBA): ", "  highest BPA L50 rain (dBA): ",
        "  highest BPA L5 rain (dBA): ", "  highest BPA fair (dBA): ", "  highest RI fair (dB): "}) {
    const std::size_t at = outcome.out.find(line);
    ASSERT_NE(at, std::string::npos) << line << "\n" << outcome.out;
    // Under the bundle, the nearest point.
    const std::string rest = outcome.out.substr(at, outcome.out.find('\n', at) - at);
    // The text was cut at the end of its own line, so a position printed for another quantity
    // cannot satisfy this.
    EXPECT_NE(rest.find(" at x = 0.00 m, y = 1.00 m"), std::string::npos) << rest;
  }
}

TEST_F(CoronaRun, AMapsDefaultLevelsAreFiveDecibelsApart) {
  const std::string section = file("one", kOneBundle);
  const std::string grid = " --grid -30:30:3,0:30:3 --corona";
  const Outcome map = runProfile("--section " + section + grid + " --map --field an-l50");
  ASSERT_EQ(map.status, 0);
  std::vector<double> levels;
  for (std::size_t at = map.out.find("\u2265"); at != std::string::npos; at = map.out.find("\u2265", at + 1)) {
    // The sign is three bytes long in UTF-8, so the number starts at + 3; std::stod stops at the
    // space before the unit.
    levels.push_back(std::stod(map.out.substr(at + 3)));
    EXPECT_EQ(map.out.substr(map.out.find(' ', at), 4), " dBA") << map.out.substr(at, 12);
  }
  ASSERT_GE(levels.size(), 2U) << map.out;
  double lowest = 1e300;
  // The same grid as CSV gives the values the map was drawn from. Cells without a level are
  // skipped, as number() would throw on them.
  for (const CsvRow& row : rowsOf("--section " + section + grid + " --csv")) {
    if (!cell(row, "an_l50_rain_dBA").empty()) {
      lowest = std::min(lowest, number(row, "an_l50_rain_dBA"));
    }
  }
  EXPECT_LE(levels.front(), lowest);
  // Together with the line above, this pins the first level to the multiple of five at or just
  // below the lowest value: for 42.3 it must be 40, since 35 + 5 is not above 42.3 and 45 is not
  // below it.
  EXPECT_GT(levels.front() + 5, lowest);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    EXPECT_EQ(std::fmod(levels[k], 5.0), 0) << levels[k];
    if (k > 0) {
      EXPECT_EQ(levels[k] - levels[k - 1], 5) << levels[k];
    }
  }
}

TEST_F(CoronaRun, ScenariosCompareTheHighestOfEachInDecibels) {
  const std::string one = file("one", kOneBundle);
  const std::string twin = file("twin", kTwinPhases);
  // Each --section belongs to the --scenario before it, while the point is shared by both.
  const std::string scenarios = "--scenario one --section " + one + " --scenario twin --section " + twin + " --at 0,1";
  const std::vector<CsvRow> rows = rowsOf(scenarios + " --csv --corona");
  // One row per scenario, in the order given. With a single point the highest value is the value
  // at that point, so these rows can be held against the text comparison.
  ASSERT_EQ(rows.size(), 2U);
  const Outcome compared = runProfile(scenarios + " --corona");
  ASSERT_EQ(compared.status, 0);
  const std::size_t block =
      compared.out.find("\nCorona compared: the highest of each; in brackets the difference in dB against one\n");
  ASSERT_NE(block, std::string::npos) << compared.out;
  // The search starts at the corona block, so a line for twin in an earlier table is not taken.
  // The newline in the pattern ties the match to the start of a line, and + 1 drops it again.
  const std::string twinLine = compared.out.substr(compared.out.find("\n   twin ", block) + 1);
  const double difference = number(rows[1], "an_l5_rain_dBA") - number(rows[0], "an_l5_rain_dBA");
  char expected[64];
  // The difference is taken before rounding. Levels of 50.26 and 48.14 must print as 50.3 (+2.1),
  // although the rounded levels are 2.2 apart.
  std::snprintf(expected, sizeof expected, "%.1f (%+.1f)", number(rows[1], "an_l5_rain_dBA"), difference);
  EXPECT_NE(twinLine.substr(0, twinLine.find('\n')).find(expected), std::string::npos) << twinLine << expected;
  // Without --corona, no such block.
  EXPECT_EQ(runProfile(scenarios).out.find("Corona"), std::string::npos);
}

// A bad command line and the message it must give, without the program's name in front. The word
// MAGNETIC stands for the path of a section file, which is not known yet when the cases are
// listed.
struct Refusal {
  std::string arguments;
  std::string message;
};

// Takes file() and the clean-up from CoronaRun and adds only the parameter.
class CoronaRefusal : public CoronaRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CoronaRefusal, SaysWhy) {
  // There is no kv column, so no conductor has a voltage.
  const std::string magnetic = file("magnetic", "x,y,amps,phase\n0,10,100,0\n");
  std::string arguments = GetParam().arguments;
  if (const std::size_t at = arguments.find("MAGNETIC"); at != std::string::npos) {
    // 8 is the length of MAGNETIC; only its first occurrence is replaced.
    arguments.replace(at, 8, magnetic);
  }
  // Both streams are captured together, so the exact comparison below also proves that nothing was
  // written to standard output.
  const Outcome outcome = runProfile(arguments, "C.UTF-8", "2>&1");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "quorvel-profile: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoronaRefusal,
    ::testing::Values(
        Refusal{"--section MAGNETIC --at 0,1 --corona",
                "--corona: no conductor has a voltage: there is no corona to work out"},
        Refusal{"--at 0,1 --altitude 100", "--altitude: applies to --corona only"},
        Refusal{"--at 0,1 --ri-frequency 1", "--ri-frequency: applies to --corona only"},
        Refusal{"--at 0,1 --corona --altitude 7000",
                "--altitude 7000: expected an altitude from -500 m to 6000 m above sea level"},
        Refusal{"--at 0,1 --corona --ri-frequency -1",
                "--ri-frequency -1: expected a frequency in MHz above 0 and at most 30 (0.5, 1)"},
        Refusal{"--grid 0:10:1,0:5:1 --map --field an-l5", "--field an-l5: a quantity of the corona: give --corona"},
        Refusal{
            "--grid 0:10:1,0:5:1 --map --field ri --corona --levels 40uT",
            "--levels 40uT: \"40uT\" is not a number (levels of the corona are numbers in dB, or with dB or dBA)"}));

TEST_F(CoronaRun, DrawsAQuantityOfItsOwnWithoutALimit) {
  const std::string section = file("one", kOneBundle);
  // A dash as the file name sends the picture to standard output, where its text can be searched.
  const Outcome chart = runProfile("--section " + section + " --from -30 --to 30 --step 1 --corona --field ri --svg -");
  ASSERT_EQ(chart.status, 0);
  EXPECT_NE(chart.out.find("radio interference, fair weather"), std::string::npos);
  EXPECT_NE(chart.out.find("(dB)"), std::string::npos);
  EXPECT_EQ(chart.out.find("limit"), std::string::npos);
  EXPECT_EQ(chart.out.find("maximum field"), std::string::npos);
  // A level may be a bare number or carry dB or dBA; all three spellings must end as plain numbers
  // in the picture. The angle brackets in the patterns match a number that is the whole text of an
  // element.
  const Outcome map = runProfile("--section " + section +
                                 " --grid -20:20:1,0:30:1 --corona --field an-l50 --levels 40,45dB,50dBA --svg -");
  ASSERT_EQ(map.status, 0);
  for (const char* text : {"audible noise in rain, L50 (EPRI) (dBA)", ">40<", ">45<", ">50<"}) {
    EXPECT_NE(map.out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(map.out.find("limit"), std::string::npos);
}

TEST_F(CoronaRun, WarnsOutsideTheFittedRangesOneLineACause) {
  const std::string section = file("outside", kOutsideRanges);
  // The order of the redirections matters: standard error goes to the captured stream first, and
  // only then is standard output discarded.
  const Outcome outcome = runProfile("--section " + section + " --at 0,1 --csv --corona", "C.UTF-8", "2>&1 >/dev/null");
  // Conductors sharing a cause are counted in one line. Both are at 138 kV, hence 2 conductors,
  // but only B has 18 subconductors.
  EXPECT_EQ(outcome.out,
            "quorvel-profile: warning: --corona: the formulas were fitted on lines of 230 to 1500 kV, not 138 kV "
            "(2 conductors)\n"
            "quorvel-profile: warning: --corona: the formulas were fitted on bundles of 1 to 16 subconductors, not 18 "
            "(1 conductor)\n");
  const Outcome within =
      runProfile("--section " + file("one", kOneBundle) + " --at 0,1 --csv --corona", "C.UTF-8", "2>&1 >/dev/null");
  // The section also holds a grounded wire at 0 kV, which must not be reported as below 230 kV.
  EXPECT_EQ(within.out, "");
}

}  // namespace
