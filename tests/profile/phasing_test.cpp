/*
 * Checks the search for the best phasing of a line, from the refusals on the command line through
 * the choice of circuits to the written report. Where a test needs section files, kFiles supplies
 * their texts under the names the arguments use. A run's phasing plan holds the circuits,
 * optimisePhasing searches their arrangements, and phasingText writes the present arrangement
 * first and the best after it in rank order. Expected values come from the report's own figures,
 * from a plain solve at the same points or from counts worked out by hand.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plan/options.h"
#include "plan/phasing_plan.h"
#include "plan/scenarios.h"
#include "profile_fixture.h"
#include "run/phasing_run.h"
#include "support/csv_cells.h"
#include "support/test_names.h"
#include "write/phasing_output.h"

// --optimise-phasing from the command line to its table, its CSV and the
// section file of the best arrangement.

namespace quorvel::profile {
namespace {

using testing::ErrorCase;
using testing::errorOf;
using testing::linesOf;
using testing::runOf;

// Two circuits of a double-circuit line, a 69 kV circuit beside them and a
// shield wire whose current is induced.
const std::string kLine =
    "name,circuit,x,y,amps,phase,kv,diameter_mm,resistance_ohm_km,gmr_mm\n"
    "A1,west,-10,17,600,0,230,28,,\n"
    "B1,west,-10,23,600,-120,230,28,,\n"
    "C1,west,-10,29,600,120,230,28,,\n"
    "A2,east,-2,17,600,0,230,28,,\n"
    "B2,east,-2,23,600,-120,230,28,,\n"
    "C2,east,-2,29,600,120,230,28,,\n"
    "a,north,12,12,250,0,69,18,,\n"
    "b,north,16,12,250,-120,69,18,,\n"
    "c,north,20,12,250,120,69,18,,\n";
// The empty amps and phase leave the current to be induced, and the empty circuit keeps the wire
// out of the rephasing. The row has the ten columns of kLine's header, since it is appended to
// that text.
const std::string kShield = "SW,,-6,35,,,0,12,1.5,4\n";
// The same wire with the label west now belongs to a circuit to be rephased, and the search has to
// refuse it.
const std::string kInducedInCircuit = "SW,west,-6,35,,,0,12,1.5,4\n";

// Writes count circuits of three conductors each, 6 m apart, at heights of 12, 16 and 20 m and
// angles of 0, 120 and 240 degrees. Three phases can be arranged in six ways, so ten circuits give
// 6^10 = 60466176 arrangements, past the limit of 6^9 = 10077696.
std::string manyCircuits(int count) {
  std::string text = "name,circuit,x,y,amps,phase,kv,diameter_mm\n";
  for (int c = 0; c < count; ++c) {
    for (int i = 0; i < 3; ++i) {
      text += "k" + std::to_string(c) + std::to_string(i) + ",c" + std::to_string(c) + "," + std::to_string(6 * c) +
              "," + std::to_string(12 + 4 * i) + ",500," + std::to_string(120 * i) + ",115,20\n";
    }
  }
  return text;
}

// The texts above have to be defined before this table: constants of one source file that are set
// up at run time are initialised in the order they are written, and the table copies them.
const std::vector<std::pair<std::string, std::string>> kFiles{
    {"line.csv", kLine},
    {"shield.csv", kLine + kShield},
    {"induced.csv", kLine + kInducedInCircuit},
    {"plain.csv", "name,x,y,amps,kv,diameter_mm\nA,0,10,400,69,20\nB,3,10,400,69,20\n"},
    {"ten.csv", manyCircuits(10)},
};

class PhasingRefusal : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PhasingRefusal, SaysWhyInOneLine) { EXPECT_EQ(errorOf(GetParam().args, kFiles), GetParam().message); }

// In TooManyPoints, -1000 to 1000 in steps of 0.001 is 2000001 points with both ends. Three
// circuits with six assignments each make 18, and 18 sums at each point come to about 36 million,
// over the 4000000 allowed. The last two cases show rules of the command line: the two spellings
// are one option, so giving both counts as a repeat, and a field set off by a blank is an argument
// of its own, not the option's value.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, PhasingRefusal,
    ::testing::Values(
        ErrorCase{"AFieldOtherThanBEOrBoth",
                  {"--section", "line.csv", "--row", "-30,30", "--optimise-phasing=h"},
                  "--optimise-phasing h: expected b, e or both"},
        ErrorCase{"NoPointAndNoRow",
                  {"--section", "line.csv", "--optimise-phasing"},
                  "--optimise-phasing: needs --row X1,X2, or points (--at, --from, --to and --step, or --grid), to "
                  "take the field at"},
        ErrorCase{"PointsBesideTheRow",
                  {"--section", "line.csv", "--row", "-30,30", "--at", "0,1", "--optimise-phasing"},
                  "--optimise-phasing: with --row the field is taken at the right-of-way edges: --at, --from, --to, "
                  "--step and --grid cannot be given too"},
        ErrorCase{
            "APlot",
            {"--section", "line.csv", "--from", "-30", "--to", "30", "--step", "1", "--plot", "--optimise-phasing=e"},
            "--optimise-phasing: shows arrangements instead of points: it cannot be combined with --plot, "
            "--map, --svg, --png or --pdf"},
        ErrorCase{"APicture",
                  {"--section", "line.csv", "--from", "-30", "--to", "30", "--step", "1", "--png", "p.png",
                   "--optimise-phasing"},
                  "--optimise-phasing: shows arrangements instead of points: it cannot be combined with --plot, "
                  "--map, --svg, --png or --pdf"},
        ErrorCase{"TheConductorReport",
                  {"--section", "line.csv", "--conductors", "--optimise-phasing"},
                  "--optimise-phasing: cannot be combined with --conductors"},
        ErrorCase{"NoCircuit",
                  {"--section", "plain.csv", "--row", "-30,30", "--optimise-phasing"},
                  "--optimise-phasing: no circuit to rephase: give the conductors of each circuit the same label in "
                  "the column circuit"},
        ErrorCase{"ACurrentAtAnAngleOfItsOwn",
                  {"--section", "line.csv", "--set", "B1.current_phase=60", "--row", "-30,30", "--optimise-phasing"},
                  "--optimise-phasing: conductor \"B1\" has a current at an angle of its own (column current_phase, "
                  "or amps below 0): the search moves each current with its voltage"},
        ErrorCase{"AReversedCurrent",
                  {"--section", "line.csv", "--set", "a.amps=-250", "--row", "-30,30", "--optimise-phasing"},
                  "--optimise-phasing: conductor \"a\" has a current at an angle of its own (column current_phase, "
                  "or amps below 0): the search moves each current with its voltage"},
        ErrorCase{"AnInducedCurrentInACircuit",
                  {"--section", "induced.csv", "--row", "-30,30", "--optimise-phasing"},
                  "--optimise-phasing: conductor \"SW\" of circuit \"west\" is a grounded wire whose current is "
                  "induced: it cannot be rephased"},
        ErrorCase{"MoreThanAnExhaustiveSearchTakes",
                  {"--section", "ten.csv", "--row", "-30,30", "--optimise-phasing"},
                  "--optimise-phasing: 60466176 arrangements of the phases: more than the 10077696 (nine circuits "
                  "of three phases) an exhaustive search goes through"},
        ErrorCase{"TooManyPoints",
                  {"--section", "line.csv", "--from", "-1000", "--to", "1000", "--step", "0.001", "--optimise-phasing"},
                  "--optimise-phasing: 18 assignments of the circuits at 2000001 points: more than the 4000000 "
                  "sums of a circuit at a point the search keeps (give fewer points, or --row)"},
        ErrorCase{"BothSpellingsTogether",
                  {"--section", "line.csv", "--row", "-30,30", "--optimize-phasing", "--optimise-phasing=e"},
                  "--optimise-phasing e: given more than once"},
        ErrorCase{"AFieldAsTheNextWord",
                  {"--section", "line.csv", "--row", "-30,30", "--optimise-phasing", "e"},
                  "e: unexpected argument (see --help); --optimise-phasing takes its value joined: "
                  "--optimise-phasing=e"}),
    [](const auto& info) { return info.param.name; });

// Several scenarios are refused with it; one is a run of its own sources.
TEST(PhasingScenarios, TakesOneScenarioAndRefusesSeveral) {
  // Opens a file from kFiles by name; each call makes a new stream, which starts at the beginning
  // of the text. For an unknown name the stream is null and the second member says why.
  const auto open = [](const std::string& name) -> OpenedFile {
    for (const auto& [fileName, text] : kFiles) {
      if (fileName == name) {
        return {std::make_unique<std::istringstream>(text), ""};
      }
    }
    return {nullptr, "No such file or directory"};
  };
  const std::vector<Scenario> one = prepareScenarios(
      parseCommandLine({"--row", "-30,30", "--optimise-phasing", "--scenario", "now", "--section", "line.csv"}), open);
  ASSERT_EQ(one.size(), 1U);
  ASSERT_TRUE(one.front().run.phasing);
  EXPECT_EQ(one.front().run.phasing->circuits.size(), 3U);
  // Stays empty if nothing is thrown, so the comparison after the catch fails in that case too.
  std::string refusal;
  try {
    (void)prepareScenarios(parseCommandLine({"--row", "-30,30", "--optimise-phasing", "--scenario", "now", "--section",
                                             "line.csv", "--scenario", "then", "--section", "shield.csv"}),
                           open);
  } catch (const ProfileError& refused) {
    refusal = refused.what();
  }
  EXPECT_EQ(refusal, "--optimise-phasing: searches the phasing of one set of conductors: not of several --scenario");
}

TEST(PhasingOption, TakesEitherSpellingAnAbbreviationAndAFieldAfterEquals) {
  // The bare option means the magnetic field, the same as =b. A shortened --optim works as well,
  // and without the option the value stays empty, so a run without a search can be told from one
  // that keeps the magnetic field low.
  EXPECT_EQ(parseCommandLine({"--optimize-phasing=both"}).optimisePhasing, phasing::Objective::Both);
  EXPECT_EQ(parseCommandLine({"--optimise-phasing"}).optimisePhasing, phasing::Objective::Magnetic);
  EXPECT_EQ(parseCommandLine({"--optimise-phasing=b"}).optimisePhasing, phasing::Objective::Magnetic);
  EXPECT_EQ(parseCommandLine({"--optim=e"}).optimisePhasing, phasing::Objective::Electric);
  EXPECT_EQ(parseCommandLine({"--at", "0,1"}).optimisePhasing, std::nullopt);
}

// The pole's conductors carry no circuit label: its two transmission
// circuits and its distribution line are its circuits; a section's labels
// are theirs.
TEST(PhasingCircuits, AreTheLabelsAndThePolesThreeGroups) {
  const ProfileRun run = runOf({"--section", "line.csv", "--pole", testing::kDefaultPoleFile, "--set", "1.amps=300",
                                "--row", "-30,30", "--optimise-phasing"},
                               kFiles);
  ASSERT_TRUE(run.phasing);
  std::vector<std::string> names;
  for (const phasing::Circuit& c : run.phasing->circuits) {
    names.push_back(c.name + ":" + std::to_string(c.conductors.size()));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"west:3", "east:3", "north:3", "pole 1-3:3", "pole 4-6:3", "pole 7-9:3"}));
  // The section's nine conductors take the indices 0 to 8, so the pole's first group starts at 9.
  // The indices count through the conductors of the whole run, not within a circuit.
  EXPECT_EQ(run.phasing->circuits[3].conductors, (std::vector<std::size_t>{9, 10, 11}));
}

// The pole's present arrangement has the fields the pole's own solve
// gives at the edges (in single precision there, double here), and no
// arrangement of the best is worse than it.
TEST(PhasingReport, HoldsThePolesOwnFieldsAtTheEdges) {
  const std::vector<std::string> args{"--set", "1.amps=300", "--set", "2.amps=250", "--set",    "3.amps=300",
                                      "--set", "7.amps=60",  "--row", "-50f,50f",   "--height", "3f"};
  std::vector<std::string> phasingArgs = args;
  phasingArgs.emplace_back("--optimise-phasing");
  const ProfileRun run = runOf(phasingArgs);
  const PhasingReport report = optimisePhasing(run, nullptr);
  for (std::size_t edge = 0; edge < 2; ++edge) {
    // These settings repeat those of args and have to stay equal to them, or the two solves would
    // describe different currents. Edge 0 is the first number of --row and edge 1 the second; the
    // 3f here is the --height of the search.
    std::vector<std::string> atEdge{
        "--set",      "1.amps=300", "--set",     "2.amps=250", "--set",
        "3.amps=300", "--set",      "7.amps=60", "--at",       edge == 0 ? "-50f,3f" : "50f,3f"};
    const PointField pole = testing::fieldsOf(runOf(atEdge)).front();
    EXPECT_NEAR(report.present.figures[edge].magneticMg, pole[Quantity::Resultant], 1e-4 * pole[Quantity::Resultant])
        << edge;
    EXPECT_NEAR(report.present.figures[edge].electricKvM, pole[Quantity::EResultant], 1e-4 * pole[Quantity::EResultant])
        << edge;
  }
  ASSERT_FALSE(report.best.empty());
  // The present arrangement is one of those possible, so the best can at worst equal it; the
  // factor leaves room for a difference in the last digits.
  EXPECT_LE(report.best.front().objective, report.present.objective * (1 + 1e-12));
  // With --row and the magnetic field as the aim, an arrangement is judged by its worse edge:
  // fields of 12 and 15 mG would give an objective of 15.
  for (const ShownArrangement& best : report.best) {
    EXPECT_NEAR(best.objective, std::max(best.figures[0].magneticMg, best.figures[1].magneticMg), 1e-12);
  }
}

// Runs the whole search at each call and then writes it. csv is passed apart from the run, so a
// caller has to give the value that agrees with its --csv.
std::string reportText(const ProfileRun& run, bool csv) {
  const PhasingReport report = optimisePhasing(run, nullptr);
  return phasingText(run, report, csv);
}

// The table: what was kept lowest, the circuits, the counts, the present
// arrangement and the ten best, and the best against the present.
TEST(PhasingTable, ShowsThePresentArrangementAndTheTenBest) {
  const ProfileRun run = runOf({"--section", "shield.csv", "--row", "-30,40", "--optimise-phasing"}, kFiles);
  const std::vector<std::string> lines = linesOf(reportText(run, false));
  ASSERT_GE(lines.size(), 18U);
  EXPECT_EQ(lines[0],
            "Phasing: keeps lowest the highest magnetic field (resultant, mG) at the right-of-way edges x = -30.00 "
            "and x = 40.00 m, y = 1.00 m");
  EXPECT_EQ(lines[1], "circuits: west (A1 B1 C1); east (A2 B2 C2); north (a b c)");
  // With the shield wire's induced current only the turns of the phases
  // are common relabellings: 216 / 3.
  EXPECT_TRUE(lines[2].starts_with("216 arrangements, 72 counted once each (")) << lines[2];
  EXPECT_TRUE(lines[5].starts_with("rank ")) << lines[5];
  EXPECT_TRUE(lines[6].starts_with("present ")) << lines[6];
  EXPECT_TRUE(lines[6].ends_with("0/-120/120  0/-120/120  0/-120/120")) << lines[6];
  EXPECT_TRUE(lines[7].starts_with("1 ")) << lines[7];
  EXPECT_TRUE(lines[16].starts_with("10 ")) << lines[16];
  EXPECT_TRUE(lines.back().starts_with("best: ")) << lines.back();
}

// The CSV's objective is the higher of the edges' fields, the best lies
// at or below the present, the ranks go up, and --b-unit leaves the CSV in
// mG while the table shows µT.
TEST(PhasingCsv, HoldsTheEdgesAndThePhasesOfEachConductor) {
  const ProfileRun run = runOf({"--section", "line.csv", "--row", "-30,40", "--optimise-phasing", "--csv"}, kFiles);
  const std::vector<std::string> lines = linesOf(reportText(run, true));
  // A header, the present arrangement and ten ranked ones. rows leaves out the header, so row i
  // stands in lines[i + 1], which the failure messages use.
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[0],
            "rank,objective_mG,b_edge1_mG,b_edge2_mG,e_edge1_kV_m,e_edge2_kV_m,phase_A1,phase_B1,phase_C1,phase_A2,"
            "phase_B2,phase_C2,phase_a,phase_b,phase_c");
  EXPECT_TRUE(lines[1].starts_with("present,")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(",0,-120,120,0,-120,120,0,-120,120")) << lines[1];
  using ::quorvel::testing::cell;
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(reportText(run, true));
  ASSERT_EQ(rows.size(), lines.size() - 1);
  const auto number = [&](std::size_t i, std::string_view column) { return std::stod(cell(rows[i], column)); };
  const double present = number(0, "objective_mG");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double objective = number(i, "objective_mG");
    EXPECT_DOUBLE_EQ(objective, std::max(number(i, "b_edge1_mG"), number(i, "b_edge2_mG"))) << lines[i + 1];
    // Row 0 is the present arrangement, which has no rank, so the rising order is checked from row
    // 2 against row 1; row 1 is compared with the present on its own.
    if (i >= 2) {
      EXPECT_GE(objective, number(i - 1, "objective_mG")) << lines[i + 1];
    }
    if (i == 1) {
      EXPECT_LE(objective, present);
    }
  }
  const ProfileRun inMicrotesla =
      runOf({"--section", "line.csv", "--row", "-30,40", "--optimise-phasing", "--b-unit", "uT"}, kFiles);
  EXPECT_NE(reportText(inMicrotesla, false).find("objective (µT)"), std::string::npos);
  EXPECT_EQ(
      linesOf(reportText(
          runOf({"--section", "line.csv", "--row", "-30,40", "--optimise-phasing", "--csv", "--b-unit", "uT"}, kFiles),
          true))[2],
      lines[2]);
}

// Without --row: each field's peak over the points, and where it is, in
// the run's unit.
TEST(PhasingCsv, GivesThePeaksAndWhereWithoutARow) {
  // The arguments are typed in feet, which names the position columns _ft, and =e makes the
  // objective a field in kV/m. The magnetic peak is still written, with its own place, as the two
  // fields can peak at different points.
  const ProfileRun run = runOf({"--section", "line.csv", "--from", "-60f", "--to", "60f", "--step", "10f", "--height",
                                "3f", "--optimise-phasing=e", "--csv"},
                               kFiles);
  const std::vector<std::string> lines = linesOf(reportText(run, true));
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with(
      "rank,objective_kV_m,b_peak_mG,b_peak_x_ft,b_peak_y_ft,e_peak_kV_m,e_peak_x_ft,e_peak_y_ft,phase_A1"))
      << lines[0];
  // The E peak is the objective; the heights are the profile's 3 ft.
  using ::quorvel::testing::cell;
  // at(1) skips the present arrangement. The cells are compared as text, so the objective and the
  // electric peak have to be written with the same digits.
  const ::quorvel::testing::CsvRow best = ::quorvel::testing::csvRows(reportText(run, true)).at(1);
  EXPECT_EQ(cell(best, "objective_kV_m"), cell(best, "e_peak_kV_m"));
  EXPECT_EQ(cell(best, "b_peak_y_ft"), "3");
  EXPECT_EQ(cell(best, "e_peak_y_ft"), "3");
}

}  // namespace
}  // namespace quorvel::profile
