/*
 * Runs the built program on a section of one conductor and reads its exit status and printed text
 * for the edges given by --row. Each passing run goes through oneConductor(), which writes the
 * section file, and then runProfile(), which returns the status and the output. One table of cases
 * covers --check with its two outcomes, 0 within the limits and 3 over one. Another covers refused
 * arguments, which end with status 2 and a single line of explanation. The expected numbers follow
 * from the one conductor, so a change to its current, height or voltage changes them throughout.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "profile_binary.h"

// The right-of-way edges as points of the run: they count in the margin,
// the stretches and the status of --check, and --edge-limit holds at them
// alone, beside --limit.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// One conductor 10 m up carrying 400 A: 38.05 mG at x = -19 m and 41.59 mG
// at x = 17 m, 1 m up; under 8 mG at x = 100 m.
// Each test its own file: the tests run side by side.
std::string oneConductor() {
  // The name of a parameterised test holds a slash, so its hash goes into the path instead. The
  // call needs a running test, since current_test_info() is null outside one.
  const std::string file =
      ::testing::TempDir() + "/edge-one-conductor-" +
      std::to_string(std::hash<std::string>{}(::testing::UnitTest::GetInstance()->current_test_info()->name())) +
      ".csv";
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before the program opens it.
  std::ofstream(file) << "name,x,y,amps,kv,diameter_mm\nA,0,10,400,69,20\n";
  return file;
}

// One run with --check; an empty notShown means that no text is forbidden.
struct EdgeCheckCase {
  std::string name;
  std::string arguments;
  int status;
  std::string shown;     // a line the summary has
  std::string notShown;  // a text it must not have
};

// GoogleTest finds this by the argument's namespace and prints the case's name on a failure
// instead of its bytes.
void PrintTo(const EdgeCheckCase& c, std::ostream* out) { *out << c.name; }

class EdgeCheck : public ::testing::TestWithParam<EdgeCheckCase> {};

// The point at x = 100 m is below every magnetic limit in the table, so a status of 3 can come
// only from the edges.
TEST_P(EdgeCheck, CountsTheEdgesAsPointsOfTheRun) {
  const EdgeCheckCase& c = GetParam();
  const Outcome outcome = runProfile("--section " + oneConductor() + " --at 100,1 --row -19,17 --check " + c.arguments);
  EXPECT_EQ(outcome.status, c.status) << outcome.out;
  // The expected text may span several lines, so it also fixes their order and that nothing stands
  // between them.
  EXPECT_NE(outcome.out.find(c.shown), std::string::npos) << outcome.out;
  // Searching for an empty text succeeds at position 0, so without this guard a case that forbids
  // nothing would fail.
  if (!c.notShown.empty()) {
    EXPECT_EQ(outcome.out.find(c.notShown), std::string::npos) << outcome.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, EdgeCheck,
    ::testing::Values(
        EdgeCheckCase{"BothEdgesOverTheLimit", "--limit 35mG", 3,
                      "  margin: the highest resultant EXCEEDS the limit by 6.59 mG (1.188 times the limit)\n"
                      "  where it exceeds the limit:\n"
                      "    at x = -19.00 m, y = 1.00 m\n"
                      "    at x = 17.00 m, y = 1.00 m\n",
                      "below it\n  highest electric"},
        EdgeCheckCase{"HighestAtAnEdge", "--limit 35mG", 3,
                      "  highest resultant:     41.59 mG (4.159 µT) at x = 17.00 m, y = 1.00 m\n", ""},
        EdgeCheckCase{"EdgesWithinTheLimit", "--limit 50mG", 0,
                      "  margin: the highest resultant is 83.18% of the limit, 8.41 mG below it\n", "EXCEEDS"},
        EdgeCheckCase{"OneEdgeOverTheEdgeLimit", "--limit 50mG --edge-limit 40mG", 3,
                      "  edge limit: 4 µT (40 mG), checked against the resultant at the right-of-way edges\n"
                      "  edge margin: the higher edge's resultant EXCEEDS the edge limit by 1.59 mG (1.04 times the "
                      "edge limit)\n"
                      "  where it exceeds the edge limit:\n"
                      "    at x = 17.00 m, y = 1.00 m\n",
                      "at x = -19.00 m, y = 1.00 m\n  highest electric"},
        EdgeCheckCase{"EdgesWithinTheEdgeLimit", "--limit 50mG --edge-limit 5uT", 0,
                      "  edge margin: the higher edge's resultant is 83.18% of the edge limit, 8.41 mG below it\n",
                      "EXCEEDS"},
        EdgeCheckCase{"AnElectricEdgeLimitOver", "--limit 50mG --edge-limit 0.25kV/m", 3,
                      "  electric edge margin: the higher edge's electric field EXCEEDS the electric edge limit by "
                      "0.019 kV/m",
                      ""},
        EdgeCheckCase{"AnElectricEdgeLimitWithin", "--limit 50mG --edge-limit 1.6kV/m", 0,
                      "  electric edge margin: the higher edge's electric field is 16.82% of the electric edge limit",
                      "edge limit: 4"},
        EdgeCheckCase{"ANamedEdgeLimitSetsBoth", "--limit 50mG --edge-limit icnirp-1998", 0,
                      "  edge limit: ICNIRP 1998 general public at 60 Hz, 83.3333 µT (833.333 mG), checked against "
                      "the resultant at the right-of-way edges\n",
                      ""}),
    [](const auto& info) { return info.param.name; });

// The same 41.59 mG is 83.18% of 50 mG and 104% of 40 mG. --limit gives a magnetic value only, so
// the 6.459% is against the default electric level of 250 / 60 = 4.16667 kV/m.
TEST(EdgeLimit, IsShownBesideTheLimitOnEachEdgeLine) {
  const Outcome outcome = runProfile("--section " + oneConductor() +
                                     " --at 100,1 --row -19,17 --limit 50mG "
                                     "--edge-limit 40mG --edge-limit 1kV/m");
  // One edge is over its limit, yet the status is 0 because --check is not given.
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_NE(outcome.out.find("  right-of-way edge at x = 17.00 m, y = 1.00 m: resultant 41.59 mG (4.159 µT), maximum "
                             "field 41.59 mG (4.159 µT), 83.18% of the limit, 104% of the edge limit; electric field "
                             "0.269 kV/m, maximum 0.269 kV/m, 6.459% of the electric limit, 26.91% of the electric "
                             "edge limit\n"),
            std::string::npos)
      << outcome.out;
}

// The message is the text after the program's name, without the line end.
struct RefusedEdgeLimitCase {
  std::string name;
  std::string arguments;
  std::string message;
};

void PrintTo(const RefusedEdgeLimitCase& c, std::ostream* out) { *out << c.name; }

class RefusedEdgeLimit : public ::testing::TestWithParam<RefusedEdgeLimitCase> {};

TEST_P(RefusedEdgeLimit, EndsWithStatusTwoAndWhy) {
  // Standard error is joined to the output, so the comparison covers all that the program prints:
  // the refusal and no results.
  const Outcome outcome = runProfile(GetParam().arguments, "C.UTF-8", "2>&1");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "quorvel-profile: " + GetParam().message + "\n");
}

// 200mG and 2uT differ in unit but are both magnetic, so the second is refused, while a magnetic
// and an electric edge limit may stand together.
INSTANTIATE_TEST_SUITE_P(
    Edges, RefusedEdgeLimit,
    ::testing::Values(RefusedEdgeLimitCase{"WithoutRow", "--at 0,1 --edge-limit 200mG",
                                           "--edge-limit: applies at the right-of-way edges: give --row X1,X2"},
                      RefusedEdgeLimitCase{"TwoMagnetic", "--at 0,1 --row -5,5 --edge-limit 200mG --edge-limit 2uT",
                                           "--edge-limit: \"2uT\": a magnetic limit (mG, uT or µT) is given already"},
                      RefusedEdgeLimitCase{"WithThePhasingSearch", "--row -5,5 --edge-limit 200mG --optimise-phasing",
                                           "--optimise-phasing: checks the limit of the field kept lowest: it cannot "
                                           "be combined with --edge-limit"},
                      RefusedEdgeLimitCase{
                          "NoUnit", "--at 0,1 --row -5,5 --edge-limit 200",
                          "--edge-limit 200: \"200\" is not public, occupational or a value with the unit mG, uT "
                          "or µT (e.g. 250mG), or kV/m or V/m (e.g. 5kV/m)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
