/*
 * Runs the built program on section files generated here and judges it by its exit status and
 * printed text alone. The parameterized search test reads the raise from the CSV, generates the
 * section again at that height and has a second run with --check judge it, so the search is held
 * to the program's own check. The other tests cover the wording of the table, a limit out of
 * reach, the section written out and the refused command lines. Status 0 is success, 3 a failed
 * --check and 2 a refusal.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"

// --find-clearance through the built program: the raise it finds is the
// least, to 1 cm: the section raised by it keeps the field within the
// limit, raised 1 cm less it does not.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// Circuit A, three phases 12 m up, and circuit B, a second 138 kV line
// beside it, raised by `raiseA` and `raiseB` meters.
std::string twoCircuits(const std::string& name, double raiseA, double raiseB = 0) {
  // The name is the whole difference between two paths: calls with the same name overwrite one
  // file, so tests that may run side by side need names of their own.
  const std::string file = ::testing::TempDir() + "/" + name + ".csv";
  char text[1024];
  // Seventeen significant digits carry a double through text unchanged, so the program reads
  // exactly the height computed here.
  std::snprintf(text, sizeof text,
                "name,circuit,x,y,amps,phase,kv,diameter_mm\n"
                "A1,A,-6,%.17g,800,0,138,25\nA2,A,0,%.17g,800,-120,138,25\nA3,A,6,%.17g,800,120,138,25\n"
                "B1,B,14,%.17g,500,0,138,25\nB2,B,20,%.17g,500,-120,138,25\nB3,B,26,%.17g,500,120,138,25\n",
                12 + raiseA, 12 + raiseA, 12 + raiseA, 12 + raiseB, 12 + raiseB, 12 + raiseB);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before another process is given its path.
  std::ofstream(file) << text;
  return file;
}

struct RaiseCase {
  std::string name;
  std::string limits;    // the limits the raise keeps the field within
  std::string circuits;  // the --find-clearance options
  // Must be true when `circuits` names B too: the one raise found is then applied to both circuits
  // in the section that is checked.
  bool raisesB;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages.
void PrintTo(const RaiseCase& c, std::ostream* out) { *out << c.name; }

class LeastRaise : public ::testing::TestWithParam<RaiseCase> {};

TEST_P(LeastRaise, KeepsTheFieldWithinAndOneCentimetreLessDoesNot) {
  const RaiseCase& c = GetParam();
  // Shared by the search and the check: with different points the two runs would answer different
  // questions. The spaces at both ends separate it from the words joined to it.
  const std::string points = " --row -20,40 --at 10,1 ";
  const Outcome found =
      runProfile("--section " + twoCircuits(c.name, 0) + points + c.limits + " " + c.circuits + " --csv");
  ASSERT_EQ(found.status, 0) << found.out;
  const std::vector<std::string> lines = ::quorvel::profile::testing::linesOf(found.out);
  ASSERT_EQ(lines.size(), 2U) << found.out;
  EXPECT_EQ(lines[0].substr(0, 8), "raise_m,");
  const std::string raiseText = ::quorvel::testing::cell(::quorvel::testing::csvRows(found.out).at(0), "raise_m");
  ASSERT_FALSE(raiseText.empty()) << found.out;
  // Adding 0.5 rounds to the nearest centimetre. The cast alone would cut downwards: 0.29 * 100 is
  // 28.999999999999996 in doubles and would give 28.
  const int centimetres = static_cast<int>(std::stod(raiseText) * 100 + 0.5);
  // A raise of 0 would leave no smaller raise to try, and the loop below would lower the circuit
  // by 1 cm instead.
  ASSERT_GT(centimetres, 0) << found.out;
  for (const int tried : {centimetres, centimetres - 1}) {
    const double raise = tried / 100.0;
    // Both passes write the same path. That works because runProfile waits for its process to end
    // before the next pass rewrites the file.
    const std::string file = twoCircuits(c.name + "-raised", raise, c.raisesB ? raise : 0);
    const Outcome checked = runProfile("--section " + file + points + c.limits + " --check");
    EXPECT_EQ(checked.status, tried == centimetres ? 0 : 3) << tried << " cm\n" << checked.out;
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores; they also name the section files.
INSTANTIATE_TEST_SUITE_P(
    Raise, LeastRaise,
    ::testing::Values(RaiseCase{"MagneticEdgeLimit", "--limit 500mG --edge-limit 32mG", "--find-clearance A", false},
                      RaiseCase{"BothEdgeLimits", "--limit 500mG --edge-limit 32mG --edge-limit 0.47kV/m",
                                "--find-clearance A", false},
                      RaiseCase{"TheLimitEverywhere", "--limit 40mG", "--find-clearance A", false},
                      RaiseCase{"TwoCircuitsTogether", "--limit 500mG --edge-limit 15mG",
                                "--find-clearance A --find-clearance B", true}),
    [](const auto& info) { return info.param.name; });

TEST(FindClearance, ShowsTheRaiseAndTheSummaryAtIt) {
  const Outcome outcome =
      runProfile("--section " + twoCircuits("shown", 0) + " --row -20,40 --edge-limit 32mG --find-clearance A");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out.starts_with("Raising circuit \"A\" by ")) << outcome.out;
  // The match runs on through the blank line to the heading, which pins the summary directly after
  // the sentence.
  EXPECT_NE(outcome.out.find(" m (the least, to 1 cm) brings the field at the right-of-way edges within its edge "
                             "limit:\n\nSummary\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("  edge margin: the higher edge's resultant is "), std::string::npos) << outcome.out;
}

TEST(FindClearance, SaysPlainlyWhenNoRaiseUpTo100mSuffices) {
  const std::string section = twoCircuits("never", 0);
  const Outcome table = runProfile("--section " + section + " --row -20,40 --edge-limit 1mG --find-clearance A");
  // An unreachable limit is a result, not an error: the status is 0 here, and 3 below, where
  // --check is added.
  EXPECT_EQ(table.status, 0);
  EXPECT_TRUE(
      table.out.starts_with("No raise of circuit \"A\" up to 100.00 m brings the field at the right-of-way "
                            "edges within its edge limit; raised by 100.00 m:\n"))
      << table.out;
  const Outcome csv =
      runProfile("--section " + section + " --row -20,40 --edge-limit 1mG --find-clearance A --csv --check");
  EXPECT_EQ(csv.status, 3);
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(csv.out);
  ASSERT_EQ(rows.size(), 1U) << csv.out;
  // An empty cell, not 0 or 100, stands for no raise found, while the edge's figure in the same
  // row is still filled in.
  EXPECT_EQ(::quorvel::testing::cell(rows[0], "raise_m"), "");
  EXPECT_FALSE(::quorvel::testing::cell(rows[0], "edge2_resultant_mG").empty()) << csv.out;
}

// --write-section writes the section at the raise found, which read back
// keeps the field within; with no raise that suffices it writes nothing
// and says so.
TEST(FindClearance, WritesTheRaisedSection) {
  const std::string section = twoCircuits("written", 0);
  const std::string written = ::testing::TempDir() + "/raised.csv";
  // Clears what an earlier run may have left, so that the file read below can only come from this
  // one.
  std::remove(written.c_str());
  const Outcome found = runProfile("--section " + section +
                                   " --row -20,40 --edge-limit 32mG --find-clearance A --csv "
                                   "--write-section " +
                                   written);
  ASSERT_EQ(found.status, 0) << found.out;
  const double raise = std::stod(::quorvel::testing::cell(::quorvel::testing::csvRows(found.out).at(0), "raise_m"));
  std::ifstream in(written);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(text);
  // Three conductors for each circuit: the one that was not raised is written out as well.
  ASSERT_EQ(rows.size(), 6U) << text;
  for (const ::quorvel::testing::CsvRow& row : rows) {
    const double expected = ::quorvel::testing::cell(row, "circuit") == "A" ? 12 + raise : 12;
    EXPECT_NEAR(std::stod(::quorvel::testing::cell(row, "y")), expected, 1e-9) << text;
  }
  EXPECT_EQ(runProfile("--section " + written + " --row -20,40 --at 10,1 --edge-limit 32mG --check").status, 0);
  // Without this the file from the first search would still be there and fail the last
  // expectation.
  std::remove(written.c_str());
  // Standard error is joined to the output because runProfile otherwise throws it away, and the
  // notice with it.
  const Outcome none = runProfile("--section " + section +
                                      " --row -20,40 --edge-limit 1mG --find-clearance A "
                                      "--write-section " +
                                      written,
                                  "C.UTF-8", "2>&1");
  EXPECT_EQ(none.status, 0);
  EXPECT_NE(
      none.out.find("quorvel-profile: --write-section " + written + ": not written: no raise up to 100 m suffices\n"),
      std::string::npos)
      << none.out;
  // The stream is good only if the file could be opened, so this shows that none was created.
  EXPECT_FALSE(std::ifstream(written).good());
}

struct RefusedRaiseCase {
  std::string name;
  // The word SECTION, if there, is replaced by the path of a generated two-circuit file.
  std::string arguments;
  // Without the program's name in front and the line feed at the end, which the test adds.
  std::string message;
};

void PrintTo(const RefusedRaiseCase& c, std::ostream* out) { *out << c.name; }

class RefusedRaise : public ::testing::TestWithParam<RefusedRaiseCase> {};

TEST_P(RefusedRaise, EndsWithStatusTwoAndWhy) {
  const std::string arguments = GetParam().arguments;
  // The search is case-sensitive, so the option --section does not match. Only the first SECTION
  // is replaced, and the 7 below is its length.
  const std::size_t at = arguments.find("SECTION");
  const std::string line =
      at == std::string::npos
          ? arguments
          : arguments.substr(0, at) + twoCircuits("refused-" + GetParam().name, 0) + arguments.substr(at + 7);
  const Outcome outcome = runProfile(line, "C.UTF-8", "2>&1");
  EXPECT_EQ(outcome.status, 2);
  // Compares the whole of both streams, so a refused run may print nothing besides its one line.
  EXPECT_EQ(outcome.out, "quorvel-profile: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Raise, RefusedRaise,
    ::testing::Values(
        RefusedRaiseCase{"NoSuchCircuit", "--section SECTION --row -5,5 --find-clearance C",
                         "--find-clearance: \"C\" is no circuit of the run (its circuits: A, B)"},
        RefusedRaiseCase{"TheSameTwice", "--section SECTION --row -5,5 --find-clearance A --find-clearance A",
                         "--find-clearance: \"A\" is given more than once"},
        RefusedRaiseCase{"WithoutSection", "--row -5,5 --find-clearance A",
                         "--find-clearance: raises the conductors of section files: give --section"},
        RefusedRaiseCase{"OverAGrid", "--section SECTION --grid -5:5:1,0:5:1 --find-clearance A",
                         "--find-clearance: takes the field at the --row edges and at --at or a profile's points, "
                         "not over a --grid"},
        RefusedRaiseCase{"WithoutPoints", "--section SECTION --find-clearance A",
                         "--find-clearance: needs --row X1,X2, or points (--at, or --from, --to and --step), to "
                         "hold the field within its limits at"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
