/*
 * Reads small pole texts onto a conductor table and compares the complete phase refusal with an
 * expected string. Text goes through readPoleFile, which fills the table and returns a record of
 * its lines; phaseRefusal then judges the table and uses that record to put the file name and line
 * number in front of its reason. The parameterized cases cover which line gets the blame, and the
 * two plain tests cover a table that passes and a fault no line of the file caused.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "default_table.h"
#include "model/line_model.h"
#include "pole/pole.h"

// A table the phase dialogue would refuse, read from a pole file, is
// refused naming the file and the line of the conductor at fault.

namespace quorvel {
namespace {

using testing::defaults;

// The table comes in by value, so each call reads onto its own copy, the default table unless the
// caller has prepared another.
std::optional<std::string> refusalAfterReading(const std::string& text, ConductorTable table = defaults()) {
  std::istringstream in(text);
  const PoleFileLines lines = readPoleFile(in, "my.pole", table);
  return phaseRefusal(table, lines);
}

struct FaultCase {
  const char* name;
  const char* file;
  const char* refusal;
};

class PhaseFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PhaseFault, NamesTheLineOfTheConductorAtFault) {
  EXPECT_EQ(refusalAfterReading(GetParam().file), GetParam().refusal);
}

// Only the phases vary; rightRefusal fills them in and puts the file name and line in front.
constexpr const char* kRightNotBalanced =
    "the right transmission (slots 4-6) phases %s are not a balanced triple (m-120, m, m+120)";

std::string rightRefusal(const std::string& line, const std::string& phases) {
  char reason[200];
  std::snprintf(reason, sizeof reason, kRightNotBalanced, phases.c_str());
  return "my.pole:" + line + ": " + reason;
}

const std::string kOneOff = rightRefusal("2", "240, 90, 120");
const std::string kFirstOff = rightRefusal("1", "100, 0, 120");
const std::string kTwoChanged = rightRefusal("3", "10, 20, 120");
const std::string kGivenOneOfTwoSuspects = rightRefusal("1", "120, 0, 120");

INSTANTIATE_TEST_SUITE_P(
    Files, PhaseFault,
    ::testing::Values(
        FaultCase{"TheOneTheOtherTwoDoNotAgreeWith", "4 240 - - -\n5 90 - - -\n6 120 - - -\n", kOneOff.c_str()},
        FaultCase{"AnEarlierLineAtFault", "4 100 - - -\n5 0 - - -\n6 120 - - -\n", kFirstOff.c_str()},
        FaultCase{"NoTwoAgreeTheLatestLineOfTheGroup", "4 10 - - -\n# between\n5 20 - - -\n", kTwoChanged.c_str()},
        FaultCase{"OnlyOneOfTheSuspectsGivenByTheFile", "4 120 - - -\n", kGivenOneOfTwoSuspects.c_str()},
        FaultCase{"DistributionNamesItsLine", "1 - 10 - -\n\n8 30 - - -\n",
                  "my.pole:3: the distribution (slots 7-9) phases 120, 30, 240 are neither a balanced triple "
                  "(m-120, m, m+120) nor have two phases at 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhaseFault, ABalancedTableIsLetGo) {
  // Slots 4 to 6 fit m = 120. Slots 8 and 9 at 0 pass by the other distribution rule, two phases
  // at 0, with slot 7 still at its default 120.
  EXPECT_EQ(refusalAfterReading("4 0 - - -\n5 120 - - -\n6 240 - - -\n8 0 - - -\n9 0 - - -\n"), std::nullopt);
}

TEST(PhaseFault, AGroupTheFileDoesNotGiveIsRefusedWithoutALine) {
  ConductorTable table = defaults();
  // The bad phase is set in the table directly and the file gives slot 7 alone, so there is no
  // line to name and the message starts with the reason.
  table[2].phaseDeg = 5;
  EXPECT_EQ(refusalAfterReading("7 - 20 - -\n", table),
            "the left transmission (slots 1-3) phases 120, 5, 240 are not a balanced triple (m-120, m, m+120)");
}

}  // namespace
}  // namespace quorvel
