#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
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
using testing::outputOf;
using testing::runOf;

// Three cables in flat formation with their sheaths bonded as `bonding`,
// and a pipeline beside them.
std::string cables(const std::string& bonding) {
  std::string text = "name,circuit,x,y,amps,phase,kv,diameter_mm,resistance_ohm_km,sheath_of,bonding,open\n";
  text += "A,cable,-0.2,-1.2,1000,0,132,40,,,,\n";
  text += "B,cable,0,-1.2,1000,-120,132,40,,,,\n";
  text += "C,cable,0.2,-1.2,1000,120,132,40,,,,\n";
  for (const char* core : {"A", "B", "C"}) {
    const std::string x = core[0] == 'A' ? "-0.2" : core[0] == 'B' ? "0" : "0.2";
    text += std::string("S") + core + ",," + x + ",-1.2,,,0,90,0.1," + core + "," + bonding + ",\n";
  }
  text += "pipe,,6,-1.5,,,0,,,,,yes\n";
  return text;
}

std::vector<CsvRow> reportRows(const std::vector<std::string>& extra, const std::string& text) {
  std::vector<std::string> args{"--section", "c.csv", "--conductors", "--csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  return csvRows(conductorReport(runOf(args, {{"c.csv", text}}), true));
}

// Bonded at both ends the sheaths carry currents and only the pipeline has
// a voltage; bonded otherwise the sheaths carry none and have one.
TEST(Sheaths, TheConductorReportGivesCurrentsAndVoltages) {
  const std::vector<CsvRow> both = reportRows({}, cables("both-ends"));
  ASSERT_EQ(both.size(), 7U);
  EXPECT_EQ(csvHeader(conductorReport(
                runOf({"--section", "c.csv", "--conductors", "--csv"}, {{"c.csv", cables("both-ends")}}), true)),
            (std::vector<std::string>{"conductor", "amps", "phase", "max_gradient_kV_cm", "average_gradient_kV_cm",
                                      "induced_V_km", "induced_V_km_angle"}));
  for (std::size_t k = 3; k < 6; ++k) {
    EXPECT_GT(std::stod(cell(both[k], "amps")), 500) << k;
    EXPECT_EQ(cell(both[k], "induced_V_km"), "") << k;
  }
  EXPECT_GT(std::stod(cell(both[6], "induced_V_km")), 1);
  EXPECT_EQ(cell(both[6], "amps"), "0");
  for (const char* bonding : {"single-point", "cross-bonded"}) {
    const std::vector<CsvRow> none = reportRows({}, cables(bonding));
    for (std::size_t k = 3; k < 6; ++k) {
      EXPECT_EQ(cell(none[k], "amps"), "0") << k;
      EXPECT_GT(std::stod(cell(none[k], "induced_V_km")), 100) << k;
    }
    // The middle sheath, by hand: - j X Ib ln(s / r), X = w mu0 / (2 pi)
    // per km, the outer cores' earth terms and logs of De cancelling.
    const std::complex<double> middle =
        std::complex<double>(0, -2 * std::numbers::pi * 60 * 2e-4 * std::log(0.2 / 0.045)) *
        std::polar(1000.0, -120 * std::numbers::pi / 180);
    EXPECT_NEAR(std::stod(cell(none[4], "induced_V_km")), std::abs(middle), 1e-9 * std::abs(middle));
    EXPECT_NEAR(std::stod(cell(none[4], "induced_V_km_angle")), std::arg(middle) * 180 / std::numbers::pi, 1e-9);
  }
}

// In feet the voltages are per mile, their columns so named.
TEST(Sheaths, InFeetTheVoltagesArePerMile) {
  const std::vector<CsvRow> km = reportRows({}, cables("single-point"));
  const std::vector<CsvRow> mile = reportRows({"--units", "ft"}, cables("single-point"));
  for (std::size_t k = 3; k < 7; ++k) {
    EXPECT_NEAR(std::stod(cell(mile[k], "induced_V_mi")), std::stod(cell(km[k], "induced_V_km")) * 1.609344,
                1e-12 * std::stod(cell(mile[k], "induced_V_mi")))
        << k;
    EXPECT_EQ(cell(mile[k], "induced_V_mi_angle"), cell(km[k], "induced_V_km_angle")) << k;
  }
}

// The summary names the sheaths' currents and the voltages, a cross-bonded
// sheath's as each minor section's.
TEST(Sheaths, TheSummaryNamesThem) {
  const std::string both = outputOf(runOf({"--section", "c.csv", "--at", "0,1"}, {{"c.csv", cables("both-ends")}}));
  const CsvRow sa = reportRows({}, cables("both-ends")).at(3);
  char expected[192];
  std::snprintf(expected, sizeof expected, "  induced: conductor \"SA\" %.1f A at %.1f deg\n",
                std::stod(cell(sa, "amps")), std::stod(cell(sa, "phase")));
  EXPECT_NE(both.find(expected), std::string::npos) << both;
  EXPECT_NE(both.find("  induced voltage: conductor \"pipe\" "), std::string::npos) << both;
  const std::string cross = outputOf(runOf({"--section", "c.csv", "--at", "0,1"}, {{"c.csv", cables("cross-bonded")}}));
  const CsvRow sb = reportRows({}, cables("cross-bonded")).at(4);
  std::snprintf(expected, sizeof expected,
                "  induced voltage: conductor \"SB\" %.3f V/km at %.1f deg (each minor section of its "
                "cross-bonding)\n",
                std::stod(cell(sb, "induced_V_km")), std::stod(cell(sb, "induced_V_km_angle")));
  EXPECT_NE(cross.find(expected), std::string::npos) << cross;
  EXPECT_EQ(cross.find("  induced: "), std::string::npos);
  // A major section of three equal minor sections is left with the mean
  // of the three voltages, which the flat formation does not cancel.
  std::complex<double> sum;
  for (const CsvRow& row : reportRows({}, cables("cross-bonded"))) {
    if (cell(row, "conductor").starts_with("S")) {
      sum += std::polar(std::stod(cell(row, "induced_V_km")),
                        std::stod(cell(row, "induced_V_km_angle")) * std::numbers::pi / 180);
    }
  }
  EXPECT_GT(std::abs(sum) / 3, 1);
  std::snprintf(expected, sizeof expected,
                "  cross-bonding of circuit \"cable\": a major section left with %.3f V/km of its three minor "
                "sections' voltages, taken as none\n",
                std::abs(sum) / 3);
  EXPECT_NE(cross.find(expected), std::string::npos) << cross;
  // Two cross-bonded sheaths make no major section.
  std::string two = cables("cross-bonded");
  two.replace(two.find("C,cross-bonded"), std::string("C,cross-bonded").size(), "C,single-point");
  const std::string twoText = outputOf(runOf({"--section", "c.csv", "--at", "0,1"}, {{"c.csv", two}}));
  EXPECT_NE(twoText.find("  cross-bonding of circuit \"cable\": 2 sheaths cross-bonded, not three: no major "
                         "section's voltages cancel\n"),
            std::string::npos)
      << twoText;
}

// The magnetic field takes the sheaths' currents in: typed as the cores'
// neighbours' plain currents they give the same field, and without them
// the field is higher.
TEST(Sheaths, TheMagneticFieldTakesTheSheathCurrentsIn) {
  const std::vector<CsvRow> rows = reportRows({}, cables("both-ends"));
  std::string typed = "name,x,y,amps,phase,kv\n";
  for (std::size_t k = 0; k < 6; ++k) {
    // A sheath's current as a plain conductor's a hair beside its core.
    const double x = (static_cast<double>(k % 3) - 1) * 0.2 + (k >= 3 ? 1e-9 : 0);
    char row[160];
    std::snprintf(row, sizeof row, "%s,%.17g,-1.2,%s,%s,0\n", cell(rows[k], "conductor").c_str(), x,
                  cell(rows[k], "amps").c_str(), cell(rows[k], "phase").c_str());
    typed += row;
  }
  const std::vector<std::string> points{"--at", "0,1", "--at", "3,0.5", "--at", "-10,1"};
  std::vector<std::string> args{"--section", "c.csv"};
  args.insert(args.end(), points.begin(), points.end());
  const auto sheathed = fieldsOf(runOf(args, {{"c.csv", cables("both-ends")}}));
  const auto byHand = fieldsOf(runOf(args, {{"c.csv", typed}}));
  const auto bare = fieldsOf(runOf(args, {{"c.csv", cables("single-point")}}));
  for (std::size_t i = 0; i < sheathed.size(); ++i) {
    const double b = byHand[i][Quantity::Resultant];
    EXPECT_NEAR(sheathed[i][Quantity::Resultant], b, 1e-6 * b) << i;
    EXPECT_LT(sheathed[i][Quantity::Resultant], 0.8 * bare[i][Quantity::Resultant]) << i;
  }
}

// --set changes a sheath's bonding as a cell would: bonded at one point it
// carries no current.
TEST(Sheaths, SetChangesTheBonding) {
  const std::vector<CsvRow> rows = reportRows({"--set", "SA.bonding=single-point"}, cables("both-ends"));
  EXPECT_EQ(cell(rows[3], "amps"), "0");
  EXPECT_NE(cell(rows[3], "induced_V_km"), "");
  EXPECT_NE(cell(rows[4], "amps"), "0");
  EXPECT_EQ(
      errorOf({"--section", "c.csv", "--set", "SA.bonding=glued", "--at", "0,1"}, {{"c.csv", cables("both-ends")}}),
      "--set SA.bonding=glued: column bonding: \"glued\" is not a bonding: both-ends, single-point or "
      "cross-bonded");
}

// A raised circuit's cables rise with their sheaths, which belong to no
// circuit.
TEST(Sheaths, RiseWithTheirCores) {
  const ProfileRun run =
      runOf({"--section", "c.csv", "--find-clearance", "cable", "--at", "0,1"}, {{"c.csv", cables("both-ends")}});
  ASSERT_TRUE(run.raise);
  EXPECT_EQ(run.raise->conductors, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

// The README's cable example: its file, run with --conductors, gives the
// table it shows.
TEST(Sheaths, TheReadmeExampleIsWhatTheProgramPrints) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cat = "$ cat cables.csv\n";
  const std::string command = "$ quorvel-profile --section cables.csv --conductors\n";
  const std::size_t fileAt = readme.find(cat);
  const std::size_t commandAt = readme.find(command);
  ASSERT_NE(fileAt, std::string::npos);
  ASSERT_NE(commandAt, std::string::npos);
  const std::string file = readme.substr(fileAt + cat.size(), commandAt - fileAt - cat.size());
  EXPECT_EQ(file, cables("both-ends"));
  const std::size_t outputAt = commandAt + command.size();
  const std::string shown = readme.substr(outputAt, readme.find("```", outputAt) - outputAt);
  EXPECT_EQ(conductorReport(runOf({"--section", "cables.csv", "--conductors"}, {{"cables.csv", file}}), false), shown);
  // And the fields it compares, 1 m above the cables.
  const auto resultantAt = [&](const std::string& bonding) {
    return fieldsOf(runOf({"--section", "c.csv", "--at", "0,1"}, {{"c.csv", cables(bonding)}}))
        .at(0)[Quantity::Resultant];
  };
  char sentence[96];
  std::snprintf(sentence, sizeof sentence, "(%.1f mG against %.1f mG bonded single-point)", resultantAt("both-ends"),
                resultantAt("single-point"));
  EXPECT_NE(readme.find(sentence), std::string::npos) << sentence;
}

}  // namespace
}  // namespace quorvel::profile
