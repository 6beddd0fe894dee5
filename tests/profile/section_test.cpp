/*
 * Checks section files inside the test process: runOf takes command-line arguments together with
 * named file texts and yields a run, whose fields, printed output or conductor set the tests then
 * examine. Several tests turn a conductor set into text with sectionText, feed that text back as a
 * new section and compare the two runs. Others cover how sources combine, how conductors are named
 * in the output, and the exact error for input that is refused. The last one ties the documented
 * example file to the data used here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "profile_fixture.h"
#include "section/section_writer.h"
#include "support/csv_cells.h"
#include "support/test_names.h"
#include "write/section_output.h"

namespace quorvel::profile {
namespace {

using testing::errorOf;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::runOf;

// Two lines on one right of way, in feet: a 230 kV double circuit of twin
// bundles with two shield wires, and a 69 kV single circuit beside it.
const std::string kRightOfWay =
    "# two lines on one right of way\n"
    "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,bundle,bundle_diameter_in\n"
    "A1,west,-32,55,600,0,230,1.108,2,18\n"
    "B1,west,-32,75,600,-120,230,1.108,2,18\n"
    "C1,west,-32,95,600,120,230,1.108,2,18\n"
    "A2,east,-8,55,600,0,230,1.108,2,18\n"
    "B2,east,-8,75,600,-120,230,1.108,2,18\n"
    "C2,east,-8,95,600,120,230,1.108,2,18\n"
    "SW1,,-32,115,,,0,0.5,,\n"
    "SW2,,-8,115,,,0,0.5,,\n"
    "a,north,40,40,250,0,69,0.721,,\n"
    "b,north,52,40,250,-120,69,0.721,,\n"
    "c,north,64,40,250,120,69,0.721,,\n";

// The pole's points are solved 1E-05 m off the point typed, as the
// interactive program stores a coordinate; a section's at the point itself,
// so the two agree to about 1E-05 m over the distance to the nearest
// conductor.
TEST(Sections, ThePoleWrittenAsASectionGivesThePolesFields) {
  // The order matters: the first six entries are three --at pairs, which the section run reuses,
  // and the --set pairs follow them.
  const std::vector<std::string> at{"--at",   "24.38,1", "--at",       "-12,1", "--at",
                                    "3f,15f", "--set",   "7.amps=300", "--set", "8.amps=120"};
  ProfileRun pole = runOf(at);
  pole.writeSection.reset();
  // Taken after the settings were applied, so the text already carries 300 A and 120 A for slots 7
  // and 8.
  const std::string written = section::sectionText(pole.conductors.set);
  std::vector<std::string> args{"--section", "pole.csv"};
  // Copies just the --at pairs. The settings address pole slots, and this run has a section and no
  // pole.
  args.insert(args.end(), at.begin(), at.begin() + 6);
  const ProfileRun asSection = runOf(args, {{"pole.csv", written}});
  const std::vector<PointField> want = fieldsOf(pole);
  const std::vector<PointField> got = fieldsOf(asSection);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].status, PointStatus::Ok);
    // A field falling as 1/r changes by a fraction of 1e-5 / r under a 1e-5 m shift, so 2e-5
    // leaves room down to about half a meter from a conductor.
    EXPECT_NEAR(got[i][Quantity::Resultant], want[i][Quantity::Resultant], 2e-5 * want[i][Quantity::Resultant]) << i;
    // The tolerance is a fraction of the resultant rather than of the maximum itself.
    EXPECT_NEAR(got[i][Quantity::Max], want[i][Quantity::Max], 2e-5 * want[i][Quantity::Resultant]) << i;
    EXPECT_NEAR(got[i][Quantity::EResultant], want[i][Quantity::EResultant], 2e-5 * want[i][Quantity::EResultant]) << i;
  }
}

// The section has 11 conductors and so has the default pole, hence 22 together. The section's come
// first, at indices 0 to 10, which puts "pole-1" at index 11.
TEST(Sections, SourcesAddAndThePoleTakesPartOnlyWhenAsked) {
  const std::vector<std::pair<std::string, std::string>> files{{"row.csv", kRightOfWay}};
  const ProfileRun alone = runOf({"--section", "row.csv", "--at", "0,1"}, files);
  EXPECT_EQ(alone.conductors.set.size(), 11U);
  const ProfileRun twice = runOf(
      {"--section", "row.csv", "--pole", testing::kDefaultPoleFile, "--set", "7.amps=50", "--at", "100,1"}, files);
  // Stops the test before index 11 is read from a set that is too short.
  ASSERT_EQ(twice.conductors.set.size(), 22U);
  EXPECT_EQ(twice.conductors.set[11].name, "pole-1");
  // Far from both, the magnetic fields of the sources add as phasors: the
  // pole alone and the section alone bound the sum.
  const double both = fieldsOf(twice)[0][Quantity::Resultant];
  const double section = fieldsOf(runOf({"--section", "row.csv", "--at", "100,1"}, files))[0][Quantity::Resultant];
  const double pole = fieldsOf(runOf({"--set", "7.amps=50", "--at", "100,1"}))[0][Quantity::Resultant];
  // The triangle inequality for the two phasor sums. Both single runs use the combined run's point
  // and its 50 A setting, otherwise the bounds would not apply. The small constants absorb
  // rounding.
  EXPECT_LE(both, section + pole + 1e-9);
  EXPECT_GE(both, std::fabs(section - pole) - 1e-6);
}

// The first point is the center of "A, 1". The second lies 5 mm from the center of the other
// conductor, inside its 10 mm radius. The third is clear of both and supplies the digits to check.
TEST(Sections, TheCsvNamesConductorsAndWritesRoundTripDigits) {
  const std::vector<std::pair<std::string, std::string>> files{
      {"s.csv", "name,x,y,amps,kv,diameter\n\"A, 1\",0,10,100,0,20mm\n,3,10,50,0,20mm\n"}};
  const ProfileRun run =
      runOf({"--section", "s.csv", "--at", "0,10", "--at", "3,10.005", "--at", "1,1", "--csv"}, files);
  const std::vector<std::string> lines = linesOf(outputOf(run));
  // One header line and three points. Entries of lines therefore sit one later than those of rows:
  // lines[3] and rows[2] are the same point.
  ASSERT_EQ(lines.size(), 4U);
  // The name quoted, as a CSV cell with a comma is.
  EXPECT_TRUE(lines[1].find(",\"A, 1\",") != std::string::npos) << lines[1];
  using ::quorvel::testing::cell;
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(outputOf(run));
  EXPECT_EQ(cell(rows[0], "conductor"), "A, 1");
  EXPECT_EQ(cell(rows[0], "status"), "inside-conductor");
  // The second conductor has an empty name cell, so the output identifies it by its position in
  // the file, counted from 1.
  EXPECT_EQ(cell(rows[1], "conductor"), "2");
  // Every digit of the double.
  const std::vector<PointField> fields = fieldsOf(run);
  const std::string resultant = cell(rows[2], "resultant_mG");
  // Exact comparison on purpose: the printed text must parse back to the same double, which can
  // take up to 17 significant digits.
  EXPECT_EQ(std::stod(resultant), fields[2][Quantity::Resultant]) << lines[3];
  EXPECT_GT(resultant.size(), 12U) << "more digits than a single holds";
}

// Uses the plain output without --csv. The file leaves out amps and kv, so this also shows that a
// section needs neither column.
TEST(Sections, TheTableAndTheSummaryNameTheConductor) {
  const ProfileRun run =
      runOf({"--section", "s.csv", "--at", "0,10"}, {{"s.csv", "name,x,y,diameter\nsky wire,0,10,20mm\n"}});
  const std::string text = outputOf(run);
  EXPECT_NE(text.find("no field: the point lies inside conductor \"sky wire\""), std::string::npos) << text;
}

// The written text holds the section and the pole with its 80 A setting, so the second run takes
// neither --pole nor --set. The outputs are compared as text, so any digit lost in writing that
// reaches a printed value fails the test.
TEST(Sections, WriteSectionReadsBackToTheSameFields) {
  const std::vector<std::pair<std::string, std::string>> files{{"row.csv", kRightOfWay}};
  const ProfileRun run = runOf({"--section", "row.csv", "--pole", testing::kDefaultPoleFile, "--set", "9.amps=80",
                                "--from", "-30", "--to", "30", "--step", "7.5", "--csv"},
                               files);
  const std::string written = section::sectionText(run.conductors.set);
  const ProfileRun again =
      runOf({"--section", "w.csv", "--from", "-30", "--to", "30", "--step", "7.5", "--csv"}, {{"w.csv", written}});
  EXPECT_EQ(outputOf(again), outputOf(run));
}

// One conductor too many is refused at its own row.
TEST(SectionFile, TooManyConductorsAreRefusedAtTheFirstRowBeyondTheBound) {
  std::string text = "name,x,y,amps,kv,diameter\n";
  // The inclusive bound writes one row too many. Row i stands on line i + 2, after the header, so
  // the first excess row, i = kMostConductors, is on line kMostConductors + 2. Spacing of 1 m
  // against a 1 cm diameter keeps the conductors apart, leaving the count as the reason for
  // refusal.
  for (std::size_t i = 0; i <= kMostConductors; ++i) {
    text += "c" + std::to_string(i) + "," + std::to_string(i) + ",10,1,0,0.01\n";
  }
  EXPECT_EQ(testing::errorOf({"--section", "big.csv", "--at", "0,1"}, {{"big.csv", text}}),
            "big.csv:" + std::to_string(kMostConductors + 2) + ": more than " + std::to_string(kMostConductors) +
                " conductors");
}

// The text is supplied under the name s.csv, and the message is the complete error expected, not a
// part of it.
struct Refusal {
  const char* what;
  std::vector<std::string> args;
  std::string text;
  std::string message;
};

class SectionRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SectionRefusals, NameTheFileAndLine) {
  EXPECT_EQ(errorOf(GetParam().args, {{"s.csv", GetParam().text}}), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionRefusals,
    ::testing::Values(
        Refusal{"missing",
                {"--section", "none.csv", "--at", "0,1"},
                "",
                "--section none.csv: cannot be opened: No such file or directory"},
        Refusal{"bad cell",
                {"--section", "s.csv", "--at", "0,1"},
                "x,y\n1,high\n",
                "s.csv:2: column y: \"high\" is not a length (a number, optionally followed by m, cm, mm, ft or in)"},
        Refusal{"at a pole conductor",
                {"--section", "s.csv", "--pole", testing::kDefaultPoleFile, "--set", "7.amps=1", "--at", "0,1"},
                "name,x,y,diameter\nclash,-1.0668,9.144,20mm\n",
                "s.csv:2: the middle distribution conductor touches or overlaps conductor \"clash\" (columns x, y, "
                "diameter)"},
        Refusal{"no points",
                {"--section", "s.csv"},
                "x,y,diameter\n0,10,20mm\n",
                "no points: give --at X,Y or --from, --to and --step (see --help)"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// The README's worked file is the one these tests use.
TEST(Sections, TheReadmeExampleIsTheRightOfWayOfTheseTests) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/doc/examples/two-lines.csv");
  ASSERT_TRUE(in);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Starts at the newline before the header, so the opening remark of kRightOfWay is not compared.
  // The example may carry other text around the table, but the rows must match character for
  // character.
  const std::string wanted = kRightOfWay.substr(kRightOfWay.find("\nname,"));
  EXPECT_NE(text.find(wanted), std::string::npos);
}

}  // namespace
}  // namespace quorvel::profile
