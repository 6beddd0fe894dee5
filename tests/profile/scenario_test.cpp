/*
 * Drives several scenarios inside the process: command-line words become prepared scenarios, and
 * computing those writes text that the tests take apart. Much of the expected text comes from
 * giving the same options as one ordinary run, so those tests compare two routes to the same
 * result and hold no fixed figures. Input files come from a table in memory, while the map test
 * writes real pictures to the temporary directory and removes them. Preparing comes before
 * computing: names, paths, titles, warnings and refusals can be checked on what it returns, but
 * the tables, the comparison and the shared map levels are looked at only after computeScenarios.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "pictures/levels.h"
#include "plan/scenarios.h"
#include "profile_fixture.h"
#include "run/scenario_run.h"
#include "values/number_text.h"
#include "write/conductor_report.h"
#include "write/scenario_comparison.h"

// Scenarios: each computed as its own run on the same points, the blocks of
// the table, the comparison, the maps' shared scale and names, and the
// refusals.

namespace quorvel::profile {
namespace {

using testing::linesOf;
using testing::outputOf;
using testing::runOf;

using Files = std::vector<std::pair<std::string, std::string>>;

// Two lines side by side: a 69 kV circuit as it is, and one proposed
// beside it.
const Files kFiles{
    {"existing.csv",
     "name,x,y,amps,phase,kv,diameter_mm\nA,-3,12,400,0,69,20\nB,0,12,400,120,69,20\n"
     "C,3,12,400,240,69,20\n"},
    {"proposed.csv",
     "name,x,y,amps,phase,kv,diameter_mm\nD,8,14,250,240,69,20\nE,10,14,250,120,69,20\n"
     "F,12,14,250,0,69,20\n"},
    {testing::kDefaultPoleFile, "# the default pole\n"},
};

// Stands in for the file system. The returned function holds its own copy of the table, so it may
// outlive the argument, and each opening gives a fresh stream from the start of the text. The
// first entry with the name wins.
FileOpener openerOf(const Files& files) {
  return [files](const std::string& name) -> OpenedFile {
    for (const auto& [fileName, text] : files) {
      if (fileName == name) {
        return {std::make_unique<std::istringstream>(text), ""};
      }
    }
    // A null stream with a reason is how an opening fails. The reason ends up in the refusal of
    // none.csv, so a change of this text must be made in that expected message too.
    return {nullptr, "No such file or directory"};
  };
}

// Parses and prepares without computing. A ProfileError from either step passes to the caller,
// which is what the refusal tests catch.
std::vector<Scenario> scenariosOf(const std::vector<std::string>& args, const Files& files = kFiles) {
  return prepareScenarios(parseCommandLine(args), openerOf(files));
}

// The whole output of the scenarios, as the program writes it.
std::string outputOfScenarios(std::vector<Scenario>& scenarios, const ProgressHook& progress = nullptr) {
  std::string text;
  // One sink serves both output arguments, so text sent to either lands in the same string in the
  // order written. The result of the computation is dropped here; a test that needs limitExceeded
  // calls computeScenarios itself.
  const TextSink sink = [&text](std::string_view piece) { text += piece; };
  (void)computeScenarios(scenarios, sink, true, sink, progress);
  return text;
}

// Takes the first list by value, so the shared constants stay as they are. Order is kept and
// matters, since a source belongs to the --scenario before it: with(a, with(b, c)) gives the words
// of a, then b, then c.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Both scenarios name existing.csv themselves, because nothing stands before the first --scenario.
// The list ends inside the second one, so a source appended to it would join "with the pole",
// while an appended --scenario starts a third.
const std::vector<std::string> kTwoScenarios{
    "--scenario",    "existing",  "--section",    "existing.csv", "--scenario",
    "with the pole", "--section", "existing.csv", "--pole",       testing::kDefaultPoleFile,
    "--set",         "7.amps=300"};
// The edges are points of the profile: from -20 in steps of 2.5, -10 is 4 steps on and 10 is 12
// steps on. These numbers are exact in binary, which the comparison test relies on when it looks
// for x == -10 and x == 10.
const std::vector<std::string> kProfile{"--from", "-20", "--to", "20", "--step", "2.5", "--row", "-10,10"};

// The text between a block's heading and the next block, or the comparison.
std::string blockOf(const std::string& text, const std::string& name) {
  // The line end is part of the heading, so a name that only begins like a longer one does not
  // match that one's block.
  const std::string heading = "Scenario " + name + "\n";
  const std::size_t start = text.find(heading);
  if (start == std::string::npos) {
    // A missing block comes back as a readable text, so the caller's EXPECT_EQ fails and shows
    // which name was not found.
    return "(no block " + name + ")";
  }
  const std::size_t from = start + heading.size();
  // The blank after "Scenario" keeps this search from stopping at "Scenarios compared", which is
  // looked for separately. npos is the largest value, so min takes whichever mark exists and comes
  // first; with neither, the length runs past the end and substr stops at the end of the text. The
  // line end that begins the mark is left out of the block.
  std::size_t next = text.find("\nScenario ", from);
  next = std::min(next, text.find("\nScenarios compared", from));
  return text.substr(from, next - from);
}

// The block must equal the lone run's output to the last character, line end included, so
// computing scenarios together may neither add to a table nor let one scenario's sources reach
// another.
TEST(Scenarios, EachTableBlockIsTheRunOfThatScenarioAlone) {
  std::vector<Scenario> scenarios = scenariosOf(with(kTwoScenarios, kProfile));
  ASSERT_EQ(scenarios.size(), 2U);
  const std::string text = outputOfScenarios(scenarios);
  EXPECT_TRUE(text.starts_with("Scenario existing\n")) << text;
  EXPECT_EQ(blockOf(text, "existing"), outputOf(runOf(with({"--section", "existing.csv"}, kProfile), kFiles)));
  EXPECT_EQ(
      blockOf(text, "with the pole"),
      outputOf(runOf(
          with({"--section", "existing.csv", "--pole", testing::kDefaultPoleFile, "--set", "7.amps=300"}, kProfile),
          kFiles)));
}

// "as is" gives no source of its own and is still accepted, because the shared section counts as
// one; without it the refusal would be that of the NoSource case. "pole" comes after "new line"
// but must not hold proposed.csv: only what stands before the first --scenario is carried on.
TEST(Scenarios, SourcesBeforeTheFirstScenarioAreEveryScenarios) {
  std::vector<Scenario> scenarios = scenariosOf(
      with({"--section", "existing.csv", "--scenario", "as is", "--scenario", "new line", "--section", "proposed.csv",
            "--scenario", "pole", "--pole", testing::kDefaultPoleFile, "--set", "7.amps=100"},
           kProfile));
  ASSERT_EQ(scenarios.size(), 3U);
  const std::string text = outputOfScenarios(scenarios);
  EXPECT_EQ(blockOf(text, "as is"), outputOf(runOf(with({"--section", "existing.csv"}, kProfile), kFiles)));
  EXPECT_EQ(blockOf(text, "new line"),
            outputOf(runOf(with({"--section", "existing.csv", "--section", "proposed.csv"}, kProfile), kFiles)));
  EXPECT_EQ(
      blockOf(text, "pole"),
      outputOf(runOf(
          with({"--section", "existing.csv", "--pole", testing::kDefaultPoleFile, "--set", "7.amps=100"}, kProfile),
          kFiles)));
}

// The single scenario's run goes through outputOf as an ordinary run does, not through
// computeScenarios, and must give the same text with no trace of the name.
TEST(Scenarios, OneScenarioIsAnOrdinaryRun) {
  std::vector<Scenario> scenarios = scenariosOf(with({"--scenario", "only", "--section", "existing.csv"}, kProfile));
  ASSERT_EQ(scenarios.size(), 1U);
  EXPECT_EQ(outputOf(scenarios.front().run), outputOf(runOf(with({"--section", "existing.csv"}, kProfile), kFiles)));
}

// --plot: each scenario's summary, then one chart of them all on the same
// axes, scaled to the highest, each drawn with its mark.
TEST(Scenarios, TheTextChartDrawsEveryScenarioOnTheSameAxes) {
  // Both scenarios load the same slot, so their fields have the same shape and differ by the ratio
  // of the currents, 60 / 300 = 1/5.
  const std::vector<std::string> sources{"--scenario", "high", "--set", "7.amps=300",
                                         "--scenario", "low",  "--set", "7.amps=60"};
  const std::vector<std::string> points{"--from", "-20", "--to", "20", "--step", "0.5", "--plot"};
  std::vector<Scenario> scenarios = scenariosOf(with(sources, points));
  const std::string text = outputOfScenarios(scenarios);
  // With --plot a lone run would draw its own chart. Among several scenarios the block holds just
  // the summary, so the form is set by hand to get the text to compare with.
  ProfileRun low = runOf(with({"--set", "7.amps=60"}, points));
  low.form = OutputForm::Summary;
  // No scenario follows "low", so its block also takes in the common chart. Only the length of the
  // summary and one more character, the empty line's end, are compared.
  EXPECT_EQ(blockOf(text, "low").substr(0, outputOf(low).size() + 1), outputOf(low) + "\n");
  const std::size_t chart = text.find("field (mG)");
  ASSERT_NE(chart, std::string::npos) << text;
  const std::vector<std::string> lines = linesOf(text.substr(chart));
  // The high scenario peaks near 50 mG, the low one at a fifth of it.
  EXPECT_TRUE(lines[1].starts_with("      50 ┤")) << lines[1];
  EXPECT_NE(lines[1].find('1'), std::string::npos) << lines[1];
  // The search starts at byte 10 to pass over the axis label, whose own digits could be taken for
  // a mark. In "      50 ┤" the number ends at byte 8.
  EXPECT_EQ(lines[1].find('2', 10), std::string::npos) << lines[1];
  // Its marks lie in the lowest fifth of the sixteen rows (lines 1 to 16).
  std::size_t highestTwo = 0;
  // Goes from the bottom row up and overwrites the result at each find, so the last one kept is
  // the topmost row with a mark 2.
  for (std::size_t k = 16; k >= 1; --k) {
    if (lines[k].size() > 10 && lines[k].find('2', 10) != std::string::npos) {
      highestTwo = k;
    }
  }
  // A fifth of sixteen rows is 3.2, so the marks may fill rows 13 to 16. If no mark was found,
  // highestTwo is still 0 and this fails as well.
  EXPECT_GE(highestTwo, 13U) << text.substr(chart);
  // The digits in the legend are the marks used in the chart, given in the order of the scenarios
  // on the command line.
  EXPECT_NE(text.find("resultant:  1 high  2 low  (limit 2000 mG, above the chart)"), std::string::npos) << text;
}

TEST(Scenarios, TheCsvHasOneHeaderAndAScenarioColumn) {
  std::vector<Scenario> scenarios = scenariosOf(with(kTwoScenarios, with(kProfile, {"--csv"})));
  const std::vector<std::string> lines = linesOf(outputOfScenarios(scenarios));
  const std::vector<std::string> own =
      linesOf(outputOf(runOf(with({"--section", "existing.csv"}, with(kProfile, {"--csv"})), kFiles)));
  // A lone run's CSV has a header and n rows, so two scenarios give 2n + 1 lines. With n = 3,
  // own.size() is 4 and there are 7 lines: the header at 0, the first scenario at 1 to 3 and the
  // second from 4, which is why lines[own.size()] below is the second one's first row.
  ASSERT_EQ(lines.size(), 2 * (own.size() - 1) + 1);
  EXPECT_EQ(lines[0], "scenario," + own[0]);
  EXPECT_EQ(lines[1], "existing," + own[1]);
  EXPECT_EQ(lines[own.size()],
            "with the pole," + linesOf(outputOf(runOf(with({"--section", "existing.csv", "--pole",
                                                            testing::kDefaultPoleFile, "--set", "7.amps=300"},
                                                           with(kProfile, {"--csv"})),
                                                      kFiles)))[1]);
}

// The column is put before each line however the text comes in pieces, the
// name quoted as a CSV cell must be, and the later scenarios' headers
// dropped.
TEST(Scenarios, TheScenarioColumnStartsEveryLine) {
  std::string first;
  // The pieces break in the middle of lines on purpose. "2" continues the line begun by "1," and
  // must get no name, while "3,4" starts a line and must. After the last line end no name may
  // follow, since no line comes after it.
  const TextSink header = scenarioColumn([&first](std::string_view piece) { first += piece; }, "as is", true);
  for (const std::string_view piece : {"x,y\n1,", "2\n3,4", "\n"}) {
    header(piece);
  }
  EXPECT_EQ(first, "scenario,x,y\nas is,1,2\nas is,3,4\n");
  std::string later;
  // Without the header the whole first line must go, although it arrives as "x," and "y" in two
  // pieces. The name holds a comma and quotes, so the cell is put in quotes and each quote inside
  // is doubled.
  const TextSink noHeader = scenarioColumn([&later](std::string_view piece) { later += piece; }, "a, \"b\"", false);
  for (const std::string_view piece : {"x,", "y\n1,2\n", "3,4\n"}) {
    noHeader(piece);
  }
  EXPECT_EQ(later, "\"a, \"\"b\"\"\",1,2\n\"a, \"\"b\"\"\",3,4\n");
}

TEST(Scenarios, TheConductorsOfEachScenarioAreItsOwnRuns) {
  // The conductor reports are made straight from the prepared scenarios; nothing is computed
  // first.
  const std::vector<std::string> args{"--scenario", "existing",     "--section", "existing.csv", "--scenario",  "both",
                                      "--section",  "existing.csv", "--section", "proposed.csv", "--conductors"};
  const std::vector<Scenario> scenarios = scenariosOf(args);
  const ProfileRun both = runOf({"--section", "existing.csv", "--section", "proposed.csv", "--conductors"}, kFiles);
  const std::string text = scenarioConductorReports(scenarios, false);
  // 14 is the length of "Scenario both\n", so the comparison starts right after the heading.
  // "both" is the last scenario, so its report runs to the end of the text.
  EXPECT_EQ(text.substr(text.find("Scenario both\n") + 14), conductorReport(both, false));
  const std::vector<std::string> csv = linesOf(scenarioConductorReports(scenarios, true));
  const std::vector<std::string> own = linesOf(conductorReport(both, true));
  // One header, the three conductors of existing.csv for the first scenario, then the rows of
  // "both" without the header that its own report has.
  ASSERT_EQ(csv.size(), 1 + 3 + (own.size() - 1));
  EXPECT_EQ(csv[0], "scenario," + own[0]);
  EXPECT_EQ(csv.back(), "both," + own.back());
}

// The cells of a line of the comparison: runs of text apart by two blanks.
std::vector<std::string> cellsOf(const std::string& line) {
  std::vector<std::string> cells;
  // A cell is words joined by single blanks, so "B at -10.00 m" stays one cell and two or more
  // blanks part it from the next. Columns set only one blank apart would run together and change
  // the count.
  const std::regex cell(R"([^ ]+(?: [^ ]+)*)");
  for (auto match = std::sregex_iterator(line.begin(), line.end(), cell); match != std::sregex_iterator(); ++match) {
    cells.push_back(match->str());
  }
  return cells;
}

// Works out the change independently of ScenarioComparison::changeText, with the sign always
// written: 150 against 100 gives "+50.0%". The first value must not be zero, as it is the divisor.
std::string percentText(double value, double first) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f%%", (value - first) / first * 100);
  return text;
}

// The comparison's figures worked out here from each scenario's own rows:
// the resultant at the two edges (points of the profile), the highest and
// where, and the changes against the first.
TEST(Scenarios, TheComparisonGivesTheEdgesAndPeaksWithTheirChanges) {
  // "low" comes first, so it is the base of the changes and its own row shows plain figures.
  const std::vector<std::string> args{"--scenario", "low",   "--set",      "7.amps=100", "--scenario",
                                      "high",       "--set", "7.amps=250", "--set",      "1.amps=40"};
  std::vector<Scenario> scenarios = scenariosOf(with(args, kProfile));
  const std::string text = outputOfScenarios(scenarios);
  const std::size_t at = text.find("\nScenarios compared");
  ASSERT_NE(at, std::string::npos) << text;
  const std::vector<std::string> lines = linesOf(text.substr(at + 1));
  // The title, the column headings and one row for each of the two scenarios.
  ASSERT_EQ(lines.size(), 4U) << text;
  EXPECT_EQ(cellsOf(lines[1]),
            (std::vector<std::string>{"scenario", "B at -10.00 m", "B at 10.00 m", "highest B", "at", "E at -10.00 m",
                                      "E at 10.00 m", "highest E", "at", "limits"}));
  // The peaks start at -1, below any magnitude, so the first row always replaces them, even where
  // the field is zero.
  struct Figures {
    double left = 0, right = 0, peak = -1, peakX = 0, eLeft = 0, eRight = 0, ePeak = -1, ePeakX = 0;
  };
  std::vector<Figures> figures;
  for (const Scenario& scenario : scenarios) {
    Figures f;
    for (const PointRow& row : testing::rowsOf(scenario.run)) {
      // The exact comparisons below work because the profile's step falls on both edges. With a
      // step that misses them, the edge figures would stay 0 and no longer match the table.
      const double x = row.asked.x.in(Unit::Meters);
      if (x == -10) {
        f.left = row.field[Quantity::Resultant];
        f.eLeft = row.field[Quantity::EResultant];
      }
      if (x == 10) {
        f.right = row.field[Quantity::Resultant];
        f.eRight = row.field[Quantity::EResultant];
      }
      // A strictly greater value is needed, so of equal peaks the first along the profile gives
      // the place.
      if (row.field[Quantity::Resultant] > f.peak) {
        f.peak = row.field[Quantity::Resultant];
        f.peakX = x;
      }
      if (row.field[Quantity::EResultant] > f.ePeak) {
        f.ePeak = row.field[Quantity::EResultant];
        f.ePeakX = x;
      }
    }
    figures.push_back(f);
  }
  const Figures& a = figures[0];
  const Figures& b = figures[1];
  const auto place = [](double x) { return "x = " + fixedOrExponent(x, 2) + " m"; };
  // Magnetic figures have two decimals and electric ones three. A position follows each peak, and
  // the last cell tells whether the limits are kept.
  EXPECT_EQ(cellsOf(lines[2]), (std::vector<std::string>{"low", fixedOrExponent(a.left, 2), fixedOrExponent(a.right, 2),
                                                         fixedOrExponent(a.peak, 2), place(a.peakX),
                                                         fixedOrExponent(a.eLeft, 3), fixedOrExponent(a.eRight, 3),
                                                         fixedOrExponent(a.ePeak, 3), place(a.ePeakX), "within"}));
  // The percentage comes from the unrounded values, not from the figures as printed. A single
  // blank stands before the bracket, so cellsOf keeps value and change as one cell. Positions
  // carry no change and go through place alone.
  const auto changed = [](double value, double first, int decimals) {
    return fixedOrExponent(value, decimals) + " (" + percentText(value, first) + ")";
  };
  EXPECT_EQ(cellsOf(lines[3]),
            (std::vector<std::string>{"high", changed(b.left, a.left, 2), changed(b.right, a.right, 2),
                                      changed(b.peak, a.peak, 2), place(b.peakX), changed(b.eLeft, a.eLeft, 3),
                                      changed(b.eRight, a.eRight, 3), changed(b.ePeak, a.ePeak, 3), place(b.ePeakX),
                                      "within"}));
  // 250 A in place of 100 A in the one conductor that carries any, and a
  // little more: the field more than doubles everywhere.
  EXPECT_GT(b.peak / a.peak, 2.0);
}

// The warnings are there once the scenarios are prepared. Only the one with the conductor at
// height 0 gets any, and its text begins with the scenario's name so that the reader can tell
// whose it is.
TEST(Scenarios, AWarningNamesItsScenario) {
  const std::vector<Scenario> scenarios = scenariosOf(
      {"--scenario", "up", "--set", "7.amps=10", "--scenario", "down", "--set", "7.height=0", "--at", "5,1"});
  EXPECT_TRUE(scenarios[0].run.warnings.empty());
  ASSERT_EQ(scenarios[1].run.warnings.size(), 1U);
  EXPECT_TRUE(scenarios[1].run.warnings[0].starts_with("scenario down: the left distribution conductor (slot 7)"))
      << scenarios[1].run.warnings[0];
}

// --b-unit uT and --limit-on max: the comparison's magnetic figures are the
// maximum field, in µT.
TEST(Scenarios, TheComparisonIsInTheUnitAndOfTheQuantityChecked) {
  // --at gives a single point, so the first field of each run is the only one, and there is one
  // magnetic column before the highest.
  std::vector<Scenario> scenarios = scenariosOf({"--scenario", "a", "--set", "7.amps=100", "--scenario", "b", "--set",
                                                 "7.amps=200", "--at", "0,1", "--b-unit", "uT", "--limit-on", "max"});
  const std::string text = outputOfScenarios(scenarios);
  const std::vector<std::string> lines = linesOf(text.substr(text.find("Scenarios compared")));
  EXPECT_TRUE(lines[0].starts_with("Scenarios compared: B the magnetic field's maximum field in µT")) << lines[0];
  const double a = testing::fieldsOf(scenarios[0].run)[0][Quantity::Max];
  const double b = testing::fieldsOf(scenarios[1].run)[0][Quantity::Max];
  // The fields are kept in mG and 10 mG make 1 µT, hence the division and a third decimal. The
  // change is a ratio and needs no conversion, so percentText below takes the values as they are.
  EXPECT_EQ(cellsOf(lines[2])[1], fixedOrExponent(a / 10, 3));
  EXPECT_EQ(cellsOf(lines[3])[1], fixedOrExponent(b / 10, 3) + " (" + percentText(b, a) + ")");
}

// 25 against 100 is (25 - 100) / 100, so -75.0%. No change still gets a sign and a figure, but
// from zero there is no ratio, and the result is empty rather than zero or infinite.
TEST(Scenarios, TheChangeIsAgainstTheFirstAndNoneFromNothing) {
  EXPECT_EQ(ScenarioComparison::changeText(150, 100), "+50.0%");
  EXPECT_EQ(ScenarioComparison::changeText(25, 100), "-75.0%");
  EXPECT_EQ(ScenarioComparison::changeText(100, 100), "+0.0%");
  EXPECT_EQ(ScenarioComparison::changeText(5, 0), std::nullopt);
}

TEST(Scenarios, TheProgressCountsEveryScenariosPoints) {
  std::vector<Scenario> scenarios =
      scenariosOf(with(kTwoScenarios, {"--from", "-100", "--to", "100", "--step", "0.1", "--csv"}));
  // Taken from the first scenario and used for both, since all are computed on the same points.
  const std::size_t points = scenarios.front().run.points.size();
  std::vector<std::pair<std::size_t, std::size_t>> calls;
  (void)outputOfScenarios(scenarios,
                          [&calls](std::size_t done, std::size_t total) { calls.emplace_back(done, total); });
  ASSERT_FALSE(calls.empty());
  // The total covers both scenarios from the first call on, so a progress display never has to
  // change its scale.
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [&](const auto& c) { return c.second == 2 * points; }));
  // Pairs compare by their first member first, and the totals are all equal, so this says that the
  // count done never goes back, not even where the second scenario starts.
  EXPECT_TRUE(std::is_sorted(calls.begin(), calls.end()));
  EXPECT_EQ(calls.back().first, 2 * points);
  // One call must fall exactly where the first scenario ends and the second begins.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const auto& c) { return c.first == points; }));
}

TEST(Scenarios, AScenarioThatExceedsALimitIsTold) {
  std::vector<Scenario> scenarios =
      scenariosOf({"--scenario", "light", "--set", "7.amps=10", "--scenario", "heavy", "--set", "7.amps=3000", "--at",
                   "0,7", "--limit", "1000mG", "--check"});
  std::string text;
  const TextSink sink = [&text](std::string_view piece) { text += piece; };
  // Called directly because outputOfScenarios drops the result. One scenario over the limit is
  // enough to set the flag, though "light" stays within it; the rows below tell the two apart.
  EXPECT_TRUE(computeScenarios(scenarios, sink, true, sink, nullptr).limitExceeded);
  const std::vector<std::string> lines = linesOf(text.substr(text.find("Scenarios compared")));
  EXPECT_TRUE(lines[2].ends_with("within")) << text;
  EXPECT_TRUE(lines[3].ends_with("exceeded")) << text;
}

struct FileNameCase {
  const char* path;
  const char* name;
  const char* expected;
};

class ScenarioFileNames : public ::testing::TestWithParam<FileNameCase> {};

// Covers the joining of path and name as text; no file is made.
TEST_P(ScenarioFileNames, TakeTheNameBeforeTheExtension) {
  EXPECT_EQ(scenarioFileName(GetParam().path, GetParam().name), GetParam().expected);
}

// The extension starts at the last dot of the last path part, unless that dot is its first
// character: "a.b.pdf" splits before ".pdf", while "out.d/map" and ".map" have none. In the name,
// a run of characters unfit for a file becomes one underscore, so ", " in "new line, 2027" gives a
// single one. Slashes are replaced too, which keeps "../../etc/x" in the folder of the path, while
// dots and the letter Ü stay.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFileNames,
                         ::testing::Values(FileNameCase{"map.svg", "existing", "map-existing.svg"},
                                           FileNameCase{"out/map.png", "b", "out/map-b.png"},
                                           FileNameCase{"map", "b", "map-b"},
                                           FileNameCase{"out.d/map", "b", "out.d/map-b"},
                                           FileNameCase{".map", "b", ".map-b"},
                                           FileNameCase{"a.b.pdf", "b", "a.b-b.pdf"},
                                           FileNameCase{"map.svg", "new line, 2027", "map-new_line_2027.svg"},
                                           FileNameCase{"map.svg", "../../etc/x", "map-.._.._etc_x.svg"},
                                           FileNameCase{"map.svg", "a*?:<>|\"b", "map-a_b.svg"},
                                           FileNameCase{"map.svg", "Übertragung 2", "map-Übertragung_2.svg"}));

// The maps of a grid's scenarios: each in its file, on the levels that span
// the values of every scenario.
TEST(Scenarios, TheMapsShareOneColourScaleAndAFileEach) {
  const std::string folder = ::testing::TempDir();
  std::vector<Scenario> scenarios =
      scenariosOf({"--scenario", "light", "--set", "7.amps=20", "--scenario", "heavy", "--set", "7.amps=900", "--grid",
                   "-10:10:0.5,0:20:0.5", "--svg", folder + "/scenario-map.svg"});
  ASSERT_EQ(scenarios.size(), 2U);
  // The names are already put into the paths by preparing, before anything is computed or written.
  EXPECT_EQ(scenarios[0].run.pictures.files.front().path, folder + "/scenario-map-light.svg");
  EXPECT_EQ(scenarios[1].run.pictures.files.front().path, folder + "/scenario-map-heavy.svg");
  std::vector<double> values;
  std::vector<double> lightValues;
  for (const Scenario& scenario : scenarios) {
    for (const PointField& field : testing::fieldsOf(scenario.run)) {
      values.push_back(field[Quantity::Resultant]);
      // The loop goes by reference, so comparing addresses finds the first scenario; with a copy
      // in the loop this would never be true.
      if (&scenario == &scenarios.front()) {
        lightValues.push_back(field[Quantity::Resultant]);
      }
    }
  }
  // The expected levels are worked out over the values of both scenarios together, 20 A and 900 A,
  // and those of the light one alone only to show that they differ. If they were the same, equal
  // levels in the two maps would prove nothing.
  const std::vector<double> expected = pictures::spanningLevels({}, values);
  const std::vector<double> lightAlone = pictures::spanningLevels({}, lightValues);
  ASSERT_NE(lightAlone, expected);  // the light scenario alone would have a scale of its own
  (void)outputOfScenarios(scenarios);
  for (const Scenario& scenario : scenarios) {
    // Checked after computing, and in both scenarios, since each map must carry the common levels
    // and not just the one with the highest field.
    EXPECT_EQ(scenario.run.pictures.levels, expected) << scenario.name;
    std::ifstream file(scenario.run.pictures.files.front().path);
    const std::string svg((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(svg.find(scenario.name + ": magnetic field, resultant (mG)"), std::string::npos) << scenario.name;
    // The colour bar's top level is the shared one.
    EXPECT_NE(svg.find(">" + pictures::groupedText(expected.back()) + "<"), std::string::npos) << scenario.name;
    std::remove(scenario.run.pictures.files.front().path.c_str());
  }
}

// The title of each figure: a run of one scenario begins it with the
// scenario's name; --title gives the title whole, to a chart of several
// scenarios too, and to each scenario's map after its name.
TEST(Scenarios, TitleTheirFiguresWithTheirNamesOrTheTitleGiven) {
  // Each case gives the titles held by the runs and, apart from them, the text in the picture.
  // They differ where SVG needs escaping: the title keeps its "&" and the picture has "&amp;".
  struct TitleCase {
    std::vector<std::string> args;
    std::vector<std::string> titles;  // of each scenario's run
    std::string inPicture;
  };
  const std::vector<std::string> one{"--scenario", "existing", "--section", "existing.csv"};
  const std::vector<std::string> grid{"--grid", "-10:10:1,0:10:1"};
  for (const TitleCase& c : {
           TitleCase{with(one, with(kProfile, {"--svg", "-"})),
                     {"existing: magnetic field, resultant and maximum (mG), existing.csv; height 1 m"},
                     ">existing: magnetic field, resultant and maximum (mG), existing.csv; height 1 m<"},
           TitleCase{with(one, with(kProfile, {"--svg", "-", "--title", "Line 5 as built"})),
                     {"Line 5 as built"},
                     ">Line 5 as built<"},
           TitleCase{with(kTwoScenarios, with(kProfile, {"--svg", "-", "--title", "Line 5 & the pole"})),
                     {"Line 5 & the pole", "Line 5 & the pole"},
                     ">Line 5 &amp; the pole<"},
           TitleCase{with(one, with(grid, {"--svg", "-"})),
                     {"existing: magnetic field, resultant (mG), existing.csv; heights 0 m to 10 m"},
                     ">existing: magnetic field, resultant (mG), existing.csv; heights 0 m to 10 m<"},
       }) {
    std::vector<Scenario> scenarios = scenariosOf(c.args);
    // There must be one title for each scenario, or the loop below would read past the end of the
    // list.
    ASSERT_EQ(scenarios.size(), c.titles.size());
    for (std::size_t k = 0; k < scenarios.size(); ++k) {
      EXPECT_EQ(scenarios[k].run.pictures.title, c.titles[k]);
    }
    // One scenario runs as a run of its own, as the program runs it.
    const std::string svg = scenarios.size() == 1 ? outputOf(scenarios.front().run) : outputOfScenarios(scenarios);
    EXPECT_THAT(svg, ::testing::HasSubstr(c.inPicture));
  }
  // Each scenario's map in a file of its own, named for it.
  std::vector<Scenario> maps = scenariosOf(with(kTwoScenarios, with(grid, {"--svg", "map.svg", "--title", "Site"})));
  // A chart of several scenarios takes the given title unchanged, but maps are separate pictures,
  // and with "Site" alone they could not be told apart. The scenarios are only prepared here, not
  // computed.
  ASSERT_EQ(maps.size(), 2U);
  EXPECT_EQ(maps[0].run.pictures.title, "existing: Site");
  EXPECT_EQ(maps[1].run.pictures.title, "with the pole: Site");
}

TEST(Scenarios, TheChartHasACurveOfEachScenarioNamedInItsLegend) {
  // "third" has just the --set after it. The sections belong to the two scenarios before it and
  // are not carried over.
  std::vector<Scenario> scenarios =
      scenariosOf(with(kTwoScenarios, {"--scenario", "third", "--set", "8.amps=200", "--from", "-20", "--to", "20",
                                       "--step", "0.5", "--svg", "-"}));
  ASSERT_EQ(scenarios.size(), 3U);
  const std::string svg = outputOfScenarios(scenarios);
  // With "-" the picture goes to the same output as the tables would, so it has to begin with the
  // XML heading, and the comparison must stay out of it.
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 200);
  EXPECT_EQ(svg.find("Scenarios compared"), std::string::npos);
  EXPECT_NE(svg.find("magnetic field, resultant (mG) of the scenarios existing, with the pole and third; height 1 m"),
            std::string::npos);
  // The brackets make this match a text element holding the name alone; without them the names in
  // the title would satisfy it.
  for (const std::string legend : {">existing<", ">with the pole<", ">third<"}) {
    EXPECT_NE(svg.find(legend), std::string::npos) << legend;
  }
  // Three curves, each in a colour of its own.
  for (const std::string colour : {"#1f4e9a", "#e07b00", "#1b9e77"}) {
    EXPECT_NE(svg.find("stroke=\"" + colour + "\""), std::string::npos) << colour;
  }
}

// A profile of many more points than the chart has columns: each curve
// keeps its own points, and the chart still peaks where each scenario's
// rows do, with its value.
TEST(Scenarios, TheChartKeepsEachScenariosPeak) {
  // The currents are in different slots, so each curve has a peak of its own to keep. From -30 to
  // 30 in steps of 0.001 there are 60000 steps, so points must be left out in drawing, and a plain
  // choice of every so many could miss a peak.
  std::vector<Scenario> scenarios =
      scenariosOf({"--scenario", "left", "--set", "7.amps=300", "--scenario", "right", "--set", "9.amps=300", "--from",
                   "-30", "--to", "30", "--step", "0.001", "--svg", "-"});
  const std::string svg = outputOfScenarios(scenarios);
  for (const Scenario& scenario : scenarios) {
    double peak = -1;
    double at = 0;
    for (const PointRow& row : testing::rowsOf(scenario.run)) {
      if (row.field[Quantity::Resultant] > peak) {
        peak = row.field[Quantity::Resultant];
        at = row.asked.x.in(Unit::Meters);
      }
    }
    // The expected label is built from the scenario's full rows, so it matches only if the chart
    // took its peak before thinning the points or kept that very point.
    const std::string label =
        scenario.name + " highest " + pictures::groupedText(peak) + " mG at " + pictures::groupedText(at) + " m";
    EXPECT_NE(svg.find(">" + label + "<"), std::string::npos) << label;
  }
}

struct ScenarioRefusal {
  const char* what;
  std::vector<std::string> args;
  std::string message;
};

// A refusal may come from parsing or from preparing; the cases do not tell which, only that
// nothing needs computing first.
class ScenarioRefusals : public ::testing::TestWithParam<ScenarioRefusal> {};

TEST_P(ScenarioRefusals, SayWhy) {
  // Stays in place if nothing is thrown, so arguments wrongly taken show up as "(accepted)"
  // against the message expected. Only ProfileError is caught; another exception fails the test by
  // itself.
  std::string message = "(accepted)";
  try {
    (void)scenariosOf(GetParam().args);
  } catch (const ProfileError& refused) {
    message = refused.what();
  }
  EXPECT_EQ(message, GetParam().message);
}

// Files "p" and "q" are not in the table, so the pole cases also show that these checks come
// before any opening. 0:3999:1 is 4000 points each way: one map of 16000000 would fit under
// 25000000, but two make 32000000. "new line" and "New_Line" clash although their case differs,
// and "a b" and "a/b" clash because both are written a_b.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ScenarioRefusals,
    ::testing::Values(
        ScenarioRefusal{
            "AnEmptyName", {"--scenario", "", "--set", "7.amps=1", "--at", "0,1"}, "--scenario: the name is empty"},
        ScenarioRefusal{"ABlankName",
                        {"--scenario", " ", "--set", "7.amps=1", "--scenario", "b", "--at", "0,1"},
                        "--scenario \" \": the name is empty"},
        ScenarioRefusal{"AControlCharacter",
                        {"--scenario", "a\tb", "--set", "7.amps=1", "--at", "0,1"},
                        "--scenario \"a\\tb\": a name is printable UTF-8 text, without control characters or a "
                        "backslash"},
        ScenarioRefusal{"ANameTwice",
                        {"--scenario", "a", "--set", "7.amps=1", "--scenario", "a", "--set", "7.amps=2", "--at", "0,1"},
                        "--scenario a: given twice: each scenario needs a name of its own"},
        ScenarioRefusal{"NoSource",
                        {"--scenario", "a", "--set", "7.amps=1", "--scenario", "empty", "--at", "0,1"},
                        "--scenario empty: has no source: give --section, --pole or --set after it"},
        ScenarioRefusal{"ThePoleSharedAndOwn",
                        {"--pole", "p", "--scenario", "a", "--pole", "q", "--at", "0,1"},
                        "--pole q: the pole given before the first --scenario is every scenario's; scenario a "
                        "cannot have one of its own"},
        ScenarioRefusal{"TwoPolesInOneScenario",
                        {"--scenario", "a", "--pole", "p", "--pole", "q", "--at", "0,1"},
                        "--pole q: given more than once"},
        ScenarioRefusal{"MapsToStandardOutput",
                        {"--scenario", "a", "--set", "7.amps=1", "--scenario", "b", "--set", "7.amps=2", "--grid",
                         "-5:5:1,0:5:1", "--png", "-"},
                        "--png -: the maps of several scenarios are a picture each: give a file name"},
        ScenarioRefusal{"FilesNamedAlike",
                        {"--scenario", "new line", "--set", "7.amps=1", "--scenario", "New_Line", "--set", "7.amps=2",
                         "--grid", "-5:5:1,0:5:1", "--svg", "m.svg"},
                        "--scenario New_Line: its files would be named as those of scenario new line (New_Line)"},
        ScenarioRefusal{"SectionsWrittenAlike",
                        {"--scenario", "a b", "--set", "7.amps=1", "--scenario", "a/b", "--set", "7.amps=2",
                         "--write-section", "w.csv"},
                        "--scenario a/b: its files would be named as those of scenario a b (a_b)"},
        ScenarioRefusal{"MapsTooLargeTogether",
                        {"--scenario", "a", "--set", "7.amps=1", "--scenario", "b", "--set", "7.amps=2", "--grid",
                         "0:3999:1,0:3999:1", "--svg", "m.svg"},
                        "--grid 0:3999:1,0:3999:1: the maps of 2 scenarios hold at most 25000000 points together "
                        "(--csv and the table take any number)"},
        ScenarioRefusal{
            "AScenariosOwnRefusal",
            {"--scenario", "a", "--set", "7.amps=1", "--scenario", "b", "--section", "none.csv", "--at", "0,1"},
            "--section none.csv: cannot be opened: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.what); });

// Names that look alike in a CSV but not in a file name are taken when no
// file is named for them.
TEST(Scenarios, NamesAlikeInFilesAreTakenWithoutFiles) {
  // In file names both would be a_b, as in the refusals above. With --csv no file is named for a
  // scenario, and the names only have to differ as text.
  EXPECT_EQ(scenariosOf({"--scenario", "a b", "--set", "7.amps=1", "--scenario", "a_b", "--set", "7.amps=2", "--at",
                         "0,1", "--csv"})
                .size(),
            2U);
}

// A file is read once, however many scenarios share it, and standard
// input with it.
TEST(Scenarios, EveryFileIsReadOnce) {
  // Counts openings around the usual table. The lambda holds the counter by reference, which is
  // sound because the opener is used only while this test runs.
  int openings = 0;
  const FileOpener counting = [&openings](const std::string& name) -> OpenedFile {
    ++openings;
    return openerOf(kFiles)(name);
  };
  // existing.csv is shared by all three scenarios and "c" adds proposed.csv, so two openings are
  // expected, not four. "b" changes a conductor of the shared file by its name, A, and that must
  // not cause a second reading.
  const std::vector<Scenario> scenarios =
      prepareScenarios(parseCommandLine({"--section", "existing.csv", "--scenario", "a", "--scenario", "b", "--set",
                                         "A.amps=5", "--scenario", "c", "--section", "proposed.csv", "--at", "0,1"}),
                       counting);
  EXPECT_EQ(scenarios.size(), 3U);
  EXPECT_EQ(openings, 2);
}

}  // namespace
}  // namespace quorvel::profile
