#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile_fixture.h"
#include "write/conductor_report.h"

namespace quorvel::profile {
namespace {

using testing::errorOf;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::runOf;

// A 230 kV double circuit with two shield wires, in feet, the shield wires'
// cells left to each test.
std::string line(const std::string& extraHeader, const std::string& phaseCells, const std::string& shieldCells) {
  std::string text = "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,bundle,bundle_diameter_in" + extraHeader + "\n";
  const char* rows[] = {"A1,west,-32,55,600,0",  "B1,west,-32,75,600,-120", "C1,west,-32,95,600,120",
                        "A2,east,-8,55,600,120", "B2,east,-8,75,600,-120",  "C2,east,-8,95,600,0"};
  for (const char* row : rows) {
    text += std::string(row) + ",230,1.108,2,18" + phaseCells + "\n";
  }
  text += "SW1,,-32,115" + shieldCells + "\n";
  text += "SW2,,-8,115" + shieldCells + "\n";
  text += "cable,,-20,-1.5,300,0,0,,,\n";
  return text;
}

const std::string kPlain = line("", "", ",,,0,0.5,,");
const std::string kInduced = line(",resistance_ohm_mi,gmr_in", ",,", ",,,0,0.5,,,2.5,0.0814");
const std::vector<std::string> kPoints{"--at", "0,1", "--at", "-60,1", "--at", "30,2", "--at", "-20,30"};

std::vector<std::string> withPoints(std::vector<std::string> args) {
  args.insert(args.end(), kPoints.begin(), kPoints.end());
  return args;
}

// The --conductors CSV's cells, row by row.
std::vector<std::vector<std::string>> reportCells(const std::vector<std::string>& args, const std::string& text) {
  std::vector<std::vector<std::string>> cells;
  for (const std::string& row : linesOf(conductorReport(runOf(args, {{"l.csv", text}}), true))) {
    std::vector<std::string> split{""};
    for (const char c : row) {
      if (c == ',') {
        split.emplace_back();
      } else {
        split.back() += c;
      }
    }
    cells.push_back(split);
  }
  return cells;
}

// Resistances and GMRs on conductors whose currents are given, and another
// earth, change nothing: the outputs agree to the last digit.
TEST(GroundedWires, ALineWithoutThemIsUnchanged) {
  const std::string withColumns = line(",resistance_ohm_km,gmr", ",0.08,11mm", ",0,0,0,0.5,,,1.5,5mm");
  const std::string plainZero = line("", "", ",0,0,0,0.5,,");
  const std::string plain = outputOf(runOf(withPoints({"--section", "l.csv", "--csv"}), {{"l.csv", plainZero}}));
  const std::string other = outputOf(
      runOf(withPoints({"--section", "l.csv", "--csv", "--earth-resistivity", "30"}), {{"l.csv", withColumns}}));
  EXPECT_EQ(other, plain);
  EXPECT_EQ(outputOf(runOf(withPoints({"--section", "l.csv", "--csv"}), {{"l.csv", kPlain}})), plain);
  EXPECT_EQ(plain.find("induced"), std::string::npos);
}

// The induced currents, as --conductors reports them, are the currents the
// magnetic field uses: given as plain currents they give the same field.
// The electric field does not change.
TEST(GroundedWires, InducedCurrentsAreUsedInTheMagneticField) {
  const std::vector<std::vector<std::string>> cells =
      reportCells({"--section", "l.csv", "--conductors", "--csv"}, kInduced);
  ASSERT_EQ(cells.size(), 10U);
  EXPECT_EQ(cells[0],
            (std::vector<std::string>{"conductor", "amps", "phase", "max_gradient_kV_cm", "average_gradient_kV_cm"}));
  ASSERT_EQ(cells[7][0], "SW1");
  ASSERT_EQ(cells[8][0], "SW2");
  const std::string given = line("", "", "," + cells[7][1] + "," + cells[7][2] + ",0,0.5,,");
  std::string explicitCurrents = given;
  // SW2's own current in its row.
  const std::size_t sw2 = explicitCurrents.find("SW2,,-8,115,");
  explicitCurrents.replace(sw2, explicitCurrents.find('\n', sw2) - sw2,
                           "SW2,,-8,115," + cells[8][1] + "," + cells[8][2] + ",0,0.5,,");
  const std::vector<PointField> induced = fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kInduced}}));
  const std::vector<PointField> byHand =
      fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", explicitCurrents}}));
  const std::vector<PointField> without = fieldsOf(runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kPlain}}));
  ASSERT_EQ(induced.size(), 4U);
  for (std::size_t i = 0; i < induced.size(); ++i) {
    EXPECT_NEAR(induced[i].resultantMg, byHand[i].resultantMg, 1e-12 * byHand[i].resultantMg) << i;
    EXPECT_NEAR(induced[i].maxMg, byHand[i].maxMg, 1e-12 * byHand[i].resultantMg) << i;
    EXPECT_EQ(induced[i].eResultantKvM, without[i].eResultantKvM) << i;
    EXPECT_GT(std::abs(induced[i].resultantMg - without[i].resultantMg), 1e-3 * without[i].resultantMg) << i;
  }
  EXPECT_GT(std::stod(cells[7][1]), 1);
}

TEST(GroundedWires, TheSummaryNamesTheInducedCurrents) {
  const ProfileRun run = runOf(withPoints({"--section", "l.csv"}), {{"l.csv", kInduced}});
  const std::string text = outputOf(run);
  const std::vector<std::string> cells = reportCells({"--section", "l.csv", "--conductors", "--csv"}, kInduced)[7];
  char expected[96];
  std::snprintf(expected, sizeof expected, "  induced: conductor \"SW1\" %.1f A at %.1f deg\n", std::stod(cells[1]),
                std::stod(cells[2]));
  EXPECT_NE(text.find(expected), std::string::npos) << text;
  EXPECT_NE(text.find("  induced: conductor \"SW2\" "), std::string::npos);
}

// A map labels each grounded wire with the current the run works out,
// rounded as the summary rounds it; a current typed is written as typed.
TEST(GroundedWires, TheMapLabelsTheInducedCurrentsAsTheSummaryRoundsThem) {
  const ProfileRun run =
      runOf({"--section", "l.csv", "--grid", "-60:20:2,0:130:2", "--svg", "-"}, {{"l.csv", kInduced}});
  const std::string svg = outputOf(run);
  const std::vector<std::vector<std::string>> rows =
      reportCells({"--section", "l.csv", "--conductors", "--csv"}, kInduced);
  for (std::size_t row : {7U, 8U}) {
    const std::vector<std::string>& cells = rows[row];
    char expected[96];
    // In the map or, without room there, in the line below it.
    std::snprintf(expected, sizeof expected, "%s: %.1f A at %.1f\u00b0", cells[0].c_str(), std::stod(cells[1]),
                  std::stod(cells[2]));
    EXPECT_NE(svg.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(svg.find(">A1: 0\u00b0, 600 A<"), std::string::npos);
}

// One row per conductor, the gradients blank for the cable below the
// ground; a bundle's maximum above its average, a lone wire's equal to it.
TEST(GroundedWires, TheConductorTable) {
  const std::vector<std::string> rows =
      linesOf(conductorReport(runOf({"--section", "l.csv", "--conductors"}, {{"l.csv", kInduced}}), false));
  ASSERT_EQ(rows.size(), 12U);
  EXPECT_EQ(rows[10], "");
  EXPECT_TRUE(rows[11].starts_with("highest surface gradient: ")) << rows[11];
  EXPECT_EQ(rows[0], "conductor         amps        phase max_gradient_kV_cm average_gradient_kV_cm");
  EXPECT_TRUE(rows[1].starts_with("A1              600.00         0.00 ")) << rows[1];
  EXPECT_EQ(rows[9], "cable           300.00         0.00");
  const std::vector<std::vector<std::string>> cells =
      reportCells({"--section", "l.csv", "--conductors", "--csv"}, kInduced);
  EXPECT_GT(std::stod(cells[1][3]), std::stod(cells[1][4]));
  EXPECT_EQ(cells[7][3], cells[7][4]);
  EXPECT_EQ(cells[9], (std::vector<std::string>{"cable", "300", "0", "", ""}));
  std::size_t highest = 1;
  for (std::size_t i = 1; i < 9; ++i) {
    highest = std::stod(cells[i][3]) > std::stod(cells[highest][3]) ? i : highest;
  }
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "highest surface gradient: %.3f kV/cm RMS (%.3f kV/cm peak) on conductor \"%s\"",
                std::stod(cells[highest][3]), std::stod(cells[highest][3]) * std::sqrt(2.0), cells[highest][0].c_str());
  EXPECT_EQ(rows[11], expected);
}

struct Refusal {
  const char* what;
  std::vector<std::string> args;
  std::string text;
  std::string message;
};

class GroundedRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(GroundedRefusals, AreOneLine) {
  EXPECT_EQ(errorOf(GetParam().args, {{"l.csv", GetParam().text}}), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    GroundedWires, GroundedRefusals,
    ::testing::Values(
        // Two sets of the same wires at one place: the conductors are named,
        // not the impedances that cannot be solved.
        Refusal{"wires given twice",
                {"--section", "l.csv", "--section", "l.csv", "--at", "0,1"},
                kInduced,
                "l.csv:2: conductor \"A1\" stands at the same place (columns x, y) as conductor \"A1\" (l.csv:2)"},
        Refusal{"resistivity zero",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "0"},
                kInduced,
                "--earth-resistivity 0: expected a resistivity above 0, in ohm-m"},
        Refusal{"resistivity negative",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity=-100"},
                kInduced,
                "--earth-resistivity -100: expected a resistivity above 0, in ohm-m"},
        Refusal{"resistivity not a number",
                {"--section", "l.csv", "--at", "0,1", "--earth-resistivity", "wet"},
                kInduced,
                "--earth-resistivity wet: expected a resistivity above 0, in ohm-m"},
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
      std::string name = info.param.what;
      for (char& c : name) {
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
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cat = "$ cat shield.csv\n";
  const std::string command = "$ quorvel-profile --section shield.csv --conductors\n";
  const std::size_t fileAt = readme.find(cat);
  const std::size_t commandAt = readme.find(command);
  ASSERT_NE(fileAt, std::string::npos);
  ASSERT_NE(commandAt, std::string::npos);
  const std::string file = readme.substr(fileAt + cat.size(), commandAt - fileAt - cat.size());
  const std::size_t outputAt = commandAt + command.size();
  const std::string shown = readme.substr(outputAt, readme.find("```", outputAt) - outputAt);
  EXPECT_EQ(conductorReport(runOf({"--section", "shield.csv", "--conductors"}, {{"shield.csv", file}}), false), shown);
}

}  // namespace
}  // namespace quorvel::profile
