/*
 * Tests how the profile program handles grounded wires: shield wires with blank current cells and
 * a resistance, for which the run works out induced currents. Tests on the shared line build its
 * CSV text with one helper and pass it to a run as l.csv. They then compare the field values, the
 * summary, the SVG map or the --conductors report with one another or with fixed text. The
 * --conductors report often serves as the reference for the other outputs. A table of bad inputs
 * checks the refusal messages, and the last test replays the README's example. Row order in the
 * generated file matters, because tests pick rows by index and messages quote line numbers.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "write/conductor_report.h"

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::csvHeader;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;
using testing::errorOf;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::runOf;

// A 230 kV double circuit with two shield wires, in feet, the shield wires'
// cells left to each test.
std::string line(const std::string& extraHeader, const std::string& phaseCells, const std::string& shieldCells) {
  // The header has ten columns before extraHeader, so phaseCells needs one leading comma for each
  // extra column, and shieldCells must supply the six cells from amps on plus the extra ones. For
  // example, ",,,0,0.5,," is blank amps, blank phase, 0 kV, a 0.5 in diameter and two blank bundle
  // cells.
  std::string text = "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,bundle,bundle_diameter_in" + extraHeader + "\n";
  const char* rows[] = {"A1,west,-32,55,600,0",  "B1,west,-32,75,600,-120", "C1,west,-32,95,600,120",
                        "A2,east,-8,55,600,120", "B2,east,-8,75,600,-120",  "C2,east,-8,95,600,0"};
  for (const char* row : rows) {
    text += std::string(row) + ",230,1.108,2,18" + phaseCells + "\n";
  }
  text += "SW1,,-32,115" + shieldCells + "\n";
  text += "SW2,,-8,115" + shieldCells + "\n";
  // This row has ten cells even when extraHeader adds columns, so those tests also rely on a short
  // row being accepted. Its negative height puts it below the ground.
  text += "cable,,-20,-1.5,300,0,0,,,\n";
  return text;
}

// Both texts leave the shield wires' current blank. Only the resistance and GMR cells of kInduced
// make the run work out a current; in kPlain the wires carry none. The GMR of 0.0814 in stays
// under the 0.25 in radius, as the program requires.
const std::string kPlain = line("", "", ",,,0,0.5,,");
const std::string kInduced = line(",resistance_ohm_mi,gmr_in", ",,", ",,,0,0.5,,,2.5,0.0814");
// Four points as option and value pairs, ready to append to an argument list; the last lies midway
// between the circuits at x = -20. A test below expects exactly four results.
const std::vector<std::string> kPoints{"--at", "0,1", "--at", "-60,1", "--at", "30,2", "--at", "-20,30"};

std::vector<std::string> withPoints(std::vector<std::string> args) {
  args.insert(args.end(), kPoints.begin(), kPoints.end());
  return args;
}

// The --conductors CSV's rows, each by its columns' names.
std::vector<CsvRow> reportRows(const std::vector<std::string>& args, const std::string& text) {
  return csvRows(conductorReport(runOf(args, {{"l.csv", text}}), true));
}

// Resistances and GMRs on conductors whose currents are given, and another
// earth, change nothing: the outputs agree to the last digit.
TEST(GroundedWires, ALineWithoutThemIsUnchanged) {
  // The shield wires' amps are typed as 0 here, so their resistance must not turn them into
  // induced wires. The GMRs carry their own unit and stay below the radii: 5 mm against 6.35 mm
  // for a shield wire.
  const std::string withColumns = line(",resistance_ohm_km,gmr", ",0.08,11mm", ",0,0,0,0.5,,,1.5,5mm");
  const std::string plainZero = line("", "", ",0,0,0,0.5,,");
  const std::string plain = outputOf(runOf(withPoints({"--section", "l.csv", "--csv"}), {{"l.csv", plainZero}}));
  const std::string other = outputOf(
      runOf(withPoints({"--section", "l.csv", "--csv", "--earth-resistivity", "30"}), {{"l.csv", withColumns}}));
  EXPECT_EQ(other, plain);
  // A blank current without a resistance counts as zero, the same as a typed 0.
  EXPECT_EQ(outputOf(runOf(withPoints({"--section", "l.csv", "--csv"}), {{"l.csv", kPlain}})), plain);
  EXPECT_EQ(plain.find("induced"), std::string::npos);
}

// The induced currents, as --conductors reports them, are the currents the
// magnetic field uses: given as plain currents they give the same field.
// The electric field does not change.
TEST(GroundedWires, InducedCurrentsAreUsedInTheMagneticField) {
  // No points are added to these arguments, because --conductors refuses to be combined with --at.
  const std::vector<std::string> args{"--section", "l.csv", "--conductors", "--csv"};
  EXPECT_EQ(csvHeader(conductorReport(runOf(args, {{"l.csv", kInduced}}), true)),
            (std::vector<std::string>{"conductor", "amps", "phase", "max_gradient_kV_cm", "average_gradient_kV_cm"}));
  const std::vector<CsvRow> rows = reportRows(args, kInduced);
  // Six phases, two shield wires and the cable, in file order, which puts SW1 at index 6 and SW2
  // at index 7.
  ASSERT_EQ(rows.size(), 9U);
  const CsvRow& sw1 = rows[6];
  const CsvRow& sw2Row = rows[7];
  ASSERT_EQ(cell(sw1, "conductor"), "SW1");
  ASSERT_EQ(cell(sw2Row, "conductor"), "SW2");
  // This first gives both shield wires SW1's current, since line() takes a single set of shield
  // cells; SW2's row is rewritten below.
  const std::string given = line("", "", "," + cell(sw1, "amps") + "," + cell(sw1, "phase") + ",0,0.5,,");
  std::string explicitCurrents = given;
  // SW2's own current in its row.
  const std::size_t sw2 = explicitCurrents.find("SW2,,-8,115,");
  // The replaced span stops before the newline, so the cable's row stays on a line of its own.
  explicitCurrents.replace(sw2, explicitCurrents.find('\n', sw2) - sw2,
                           "SW2,,-8,115," + cell(sw2Row, "amps") + "," + cell(sw2Row, "phase") + ",0,0.5,,");
  const std::vector<PointField> induced = fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kInduced}}));
  const std::vector<PointField> byHand =
      fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", explicitCurrents}}));
  const std::vector<PointField> without = fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kPlain}}));
  ASSERT_EQ(induced.size(), 4U);
  for (std::size_t i = 0; i < induced.size(); ++i) {
    // The currents went through CSV text on their way to the second run, so the report has to
    // print them with enough digits to hold a relative error of 1e-12.
    EXPECT_NEAR(induced[i][Quantity::Resultant], byHand[i][Quantity::Resultant], 1e-12 * byHand[i][Quantity::Resultant])
        << i;
    // The tolerance is scaled by the resultant here too, not by the maximum itself.
    EXPECT_NEAR(induced[i][Quantity::Max], byHand[i][Quantity::Max], 1e-12 * byHand[i][Quantity::Resultant]) << i;
    // Exact equality is intended: the voltages and geometry are the same in both runs, and only
    // the currents differ.
    EXPECT_EQ(induced[i][Quantity::EResultant], without[i][Quantity::EResultant]) << i;
    // Without this check the test would also pass if both runs ignored the shield currents. The
    // field has to move by more than 0.1 percent at each point.
    EXPECT_GT(std::abs(induced[i][Quantity::Resultant] - without[i][Quantity::Resultant]),
              1e-3 * without[i][Quantity::Resultant])
        << i;
  }
  EXPECT_GT(std::stod(cell(sw1, "amps")), 1);
}

TEST(GroundedWires, TheSummaryNamesTheInducedCurrents) {
  const ProfileRun run = runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kInduced}});
  const std::string text = outputOf(run);
  const CsvRow sw1 = reportRows({"--section", "l.csv", "--conductors", "--csv"}, kInduced).at(6);
  char expected[96];
  // The summary rounds to one decimal, so the report's longer values are rounded the same way
  // before the search. The closing newline makes the match reach the end of the line.
  std::snprintf(expected, sizeof expected, "  induced: conductor \"SW1\" %.1f A at %.1f deg\n",
                std::stod(cell(sw1, "amps")), std::stod(cell(sw1, "phase")));
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("  induced: conductor \"SW2\" "), std::string::npos);
}

// A map labels each grounded wire with the current the run works out,
// rounded as the summary rounds it; a current typed is written as typed.
TEST(GroundedWires, TheMapLabelsTheInducedCurrentsAsTheSummaryRoundsThem) {
  // The grid spans x from -60 to 20 and heights up to 130, which takes in the shield wires at x =
  // -32 and -8, height 115.
  const ProfileRun run =
      runOf({"--section", "l.csv", "--grid", "-60:20:2,0:130:2", "--svg", "-"}, {{"l.csv", kInduced}});
  const std::string svg = outputOf(run);
  // Counted so that the loop cannot pass by skipping every row.
  int wires = 0;
  for (const CsvRow& row : reportRows({"--section", "l.csv", "--conductors", "--csv"}, kInduced)) {
    if (!cell(row, "conductor").starts_with("SW")) {
      continue;
    }
    ++wires;
    char expected[96];
    // In the map or, without room there, in the line below it.
    std::snprintf(expected, sizeof expected, "%s: %.1f A at %.1f\u00b0", cell(row, "conductor").c_str(),
                  std::stod(cell(row, "amps")), std::stod(cell(row, "phase")));
    EXPECT_NE(svg.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(wires, 2);
  // The angle brackets pin the whole label, so a typed 600 must appear without the decimal that
  // induced currents get.
  EXPECT_NE(svg.find(">A1: 0\u00b0, 600 A<"), std::string::npos);
}

// One row per conductor, the gradients blank for the cable below the
// ground; a bundle's maximum above its average, a lone wire's equal to it.
TEST(GroundedWires, TheConductorTable) {
  const std::vector<std::string> rows =
      linesOf(conductorReport(runOf({"--section", "l.csv", "--conductors"}, {{"l.csv", kInduced}}), false));
  // A heading, nine conductors, a blank line and the closing line with the highest gradient.
  ASSERT_EQ(rows.size(), 12U);
  EXPECT_EQ(rows[10], "");
  EXPECT_TRUE(rows[11].starts_with("highest surface gradient: ")) << rows[11];
  EXPECT_EQ(rows[0], "conductor         amps        phase max_gradient_kV_cm average_gradient_kV_cm");
  EXPECT_TRUE(rows[1].starts_with("A1              600.00         0.00 ")) << rows[1];
  // Compared whole, so the row must end after the phase, with no padding where the gradients would
  // be.
  EXPECT_EQ(rows[9], "cable           300.00         0.00");
  const std::vector<CsvRow> report = reportRows({"--section", "l.csv", "--conductors", "--csv"}, kInduced);
  ASSERT_EQ(report.size(), 9U);
  // std::stod throws on a blank cell, so this must not be called for the cable at index 8.
  const auto gradient = [&](std::size_t i, std::string_view which) { return std::stod(cell(report[i], which)); };
  EXPECT_GT(gradient(0, "max_gradient_kV_cm"), gradient(0, "average_gradient_kV_cm"));
  // Compared as text, so the two cells must match digit for digit.
  EXPECT_EQ(cell(report[6], "max_gradient_kV_cm"), cell(report[6], "average_gradient_kV_cm"));
  EXPECT_EQ(report[8], (CsvRow{{"conductor", "cable"},
                               {"amps", "300"},
                               {"phase", "0"},
                               {"max_gradient_kV_cm", ""},
                               {"average_gradient_kV_cm", ""}}));
  std::size_t highest = 0;
  // Stops at 8 to leave out the cable, whose gradients are blank.
  for (std::size_t i = 0; i < 8; ++i) {
    // The strict comparison keeps the earlier conductor on a tie. Ties are plausible: the circuits
    // mirror each other about x = -20, and each east angle is 120 degrees minus its west
    // partner's, as with B1 at -120 and B2 at 240, which is -120.
    highest = gradient(i, "max_gradient_kV_cm") > gradient(highest, "max_gradient_kV_cm") ? i : highest;
  }
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "highest surface gradient: %.3f kV/cm RMS (%.3f kV/cm peak) on conductor \"%s\"",
                gradient(highest, "max_gradient_kV_cm"), gradient(highest, "max_gradient_kV_cm") * std::sqrt(2.0),
                cell(report[highest], "conductor").c_str());
  EXPECT_EQ(rows[11], expected);
}

// One refused run: the arguments, the contents of l.csv and the complete expected message. The
// description in what also becomes the test's name, so it must stay unique once punctuation is
// replaced.
struct Refusal {
  const char* what;
  std::vector<std::string> args;
  std::string text;
  std::string message;
};

// Holds no state; it only ties the parameter type to the test below.
class GroundedRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(GroundedRefusals, AreOneLine) {
  EXPECT_EQ(errorOf(GetParam().args, {{"l.csv", GetParam().text}}), GetParam().message);
}

// In the GMR case, 0.3 in exceeds the radius of 0.25 in, half the 0.5 in diameter. The negative
// resistivity is passed with an equals sign, yet the message shows it after a space. Editing
// line() can shift the line numbers quoted here.
INSTANTIATE_TEST_SUITE_P(
    GroundedWires, GroundedRefusals,
    ::testing::Values(
        // Two sets of the same wires at one place: the conductors are named,
        // not the impedances that cannot be solved.
        Refusal{"wires given twice",
                {"--section", "l.csv", "--section", "l.csv", "--at", "0,1"},
                kInduced,
                "l.csv:2: conductor \"A1\" stands at the same place (columns x, y) as conductor \"A1\" (l.csv:2)"},
        Refusal{
            "resistivity zero",
            {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "0"},
            kInduced,
            "--earth-resistivity 0: expected a resistivity from 1 to 100000 ohm-m, the range of the earth-return form"},
        Refusal{"resistivity negative",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity=-100"},
                kInduced,
                "--earth-resistivity -100: expected a resistivity from 1 to 100000 ohm-m, the range of the "
                "earth-return form"},
        Refusal{"resistivity not a number",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "wet"},
                kInduced,
                "--earth-resistivity wet: expected a resistivity from 1 to 100000 ohm-m, the range of the earth-return "
                "form"},
        Refusal{"resistivity beyond the form's range",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "1e300"},
                kInduced,
                "--earth-resistivity 1e300: expected a resistivity from 1 to 100000 ohm-m, the range of the "
                "earth-return form"},
        Refusal{"resistivity below the form's range",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "1e-300"},
                kInduced,
                "--earth-resistivity 1e-300: expected a resistivity from 1 to 100000 ohm-m, the range of the "
                "earth-return form"},
        // Outputs name the conductors: two of one name would be two columns
        // of one heading in the phasing CSV.
        Refusal{"a name given twice",
                {"--section", "l.csv", "--at", "0,1"},
                "name,x,y,amps,kv,diameter\nA,0,10,100,0,0.02\nB,3,10,100,0,0.02\nA,6,10,100,0,0.02\n",
                "l.csv:4: conductor \"A\" has the name of conductor \"A\" (l.csv:2): outputs name every conductor "
                "by its name (its number in the set when blank)"},
        Refusal{"a blank name whose number is another's name",
                {"--section", "l.csv", "--at", "0,1"},
                "name,x,y,amps,kv,diameter\n2,0,10,100,0,0.02\n,3,10,100,0,0.02\n",
                "l.csv:3: conductor 2 has the name of conductor \"2\" (l.csv:2): outputs name every conductor "
                "by its name (its number in the set when blank)"},
        Refusal{"resistance without gmr",
                {"--section", "l.csv", "--at", "0,1"},
                line(",resistance_ohm_mi,gmr_in", ",,", ",,,0,0.5,,,2.5,"),
                "l.csv:8: conductor \"SW1\" is grounded with a resistance (column resistance) but has no geometric "
                "mean radius (column gmr): its earth-return impedance needs one"},
        Refusal{"gmr beyond the radius",
                {"--section", "l.csv", "--at", "0,1"},
                line(",resistance_ohm_mi,gmr_in", ",,", ",,,0,0.5,,,2.5,0.3"),
                "l.csv:8: conductor \"SW1\" has a geometric mean radius (column gmr) larger than its radius (column "
                "diameter)"},
        Refusal{"conductors beside points",
                {"--section", "l.csv", "--conductors", "--at", "0,1"},
                kInduced,
                "--conductors: shows the conductors instead of points: it cannot be combined with --at, --from, "
                "--to, --step, --row, --grid, --plot, --map or --svg"},
        Refusal{"conductors with a plot",
                {"--section", "l.csv", "--conductors", "--plot"},
                kInduced,
                "--conductors: shows the conductors instead of points: it cannot be combined with --at, --from, "
                "--to, --step, --row, --grid, --plot, --map or --svg"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
      // GoogleTest does not accept spaces or punctuation in parameter names, so "gmr beyond the
      // radius" becomes "gmr_beyond_the_radius".
      std::string name = info.param.what;
      for (char& c : name) {
        // The cast matters because std::isalnum is undefined for negative char values.
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// The README's shield-wire example: its file, run with --conductors, gives
// the table it shows.
TEST(GroundedWires, TheReadmeExampleIsWhatTheProgramPrints) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Both markers must match the README exactly, newline included, and their first occurrences are
  // used.
  const std::string cat = "$ cat shield.csv\n";
  const std::string command = "$ quorvel-profile --section shield.csv --conductors\n";
  const std::size_t fileAt = readme.find(cat);
  const std::size_t commandAt = readme.find(command);
  ASSERT_NE(fileAt, std::string::npos);
  ASSERT_NE(commandAt, std::string::npos);
  // Everything between the two markers is taken as the file, so the README must show the command
  // directly after the file's last row.
  const std::string file = readme.substr(fileAt + cat.size(), commandAt - fileAt - cat.size());
  const std::size_t outputAt = commandAt + command.size();
  // The newline before the closing fence is kept, so the report has to end with one as well.
  const std::string shown = readme.substr(outputAt, readme.find("```", outputAt) - outputAt);
  EXPECT_EQ(conductorReport(runOf({"--section", "shield.csv", "--conductors"}, {{"shield.csv", file}}), false), shown);
}

}  // namespace
}  // namespace quorvel::profile
