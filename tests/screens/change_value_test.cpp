/*
 * Drives single change steps with scripted replies and checks both the line left on the screen and
 * the value handed back. Each table row becomes one run: the reply is queued, a step is built over
 * the fixture's console and entry, and changeValue prints, reads and returns. An empty reply gives
 * an empty result, which keeps it distinct from a typed zero. The last test checks a side effect
 * instead: a unit suffix in a length reply changes the unit of the fixture's line model.
 */
#include "screens/change_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "adjust_fixture.h"

namespace quorvel::testing {
namespace {

// One change step: what it is given, what is typed, the line it leaves and
// its result.
struct ChangeCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* prompt;
  float value;
  // Empty prints the plain number text, which brings its own blanks; ###.## pads to six places, so
  // 35 prints as a blank and 35.00.
  const char* mask;
  const char* joiner;
  EntryRoutine routine;
  const char* typed;
  const char* line;
  std::optional<double> result;
};

// googletest finds this by the argument's namespace and prints the case name on a failure instead
// of the raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class ChangeValueTest : public AdjustTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeValueTest, PrintsPromptValueAndJoinerThenReadsTheReply) {
  const ChangeCase& c = GetParam();
  // Queued before the step runs, since changeValue prints and reads in one call.
  reply({c.typed});
  ChangeStep step(console, entry);
  const std::optional<double> result = step.changeValue(c.prompt, ShownValue{c.value, c.mask}, c.joiner, c.routine);
  EXPECT_EQ(printedLines(), Rows{c.line});
  EXPECT_EQ(result, c.result);
}

// The reply 10f is 10 x 0.3048 = 3.048 m. The value 100 needs three digits where ##.## has two, so
// it prints whole behind a % sign.
INSTANTIATE_TEST_SUITE_P(
    Forms, ChangeValueTest,
    ::testing::Values(
        ChangeCase{"PhaseShowsTheNumberTextWithBlanksAround", " Change upper left transmission from", 120, "", "to",
                   EntryRoutine::Text, "", " Change upper left transmission from 120 to?", std::nullopt},
        ChangeCase{"NegativePhaseFollowsFromWithNoBlank", " Change upper left transmission from", -120, "", "to",
                   EntryRoutine::Text, "240", " Change upper left transmission from-120 to? 240", 240.0},
        ChangeCase{"CurrentThroughTheAmpsMask", " Change left distribution from ", 35, "###.##", " to ",
                   EntryRoutine::Text, "", " Change left distribution from  35.00 to ?", std::nullopt},
        ChangeCase{"ArmThroughTheLengthMask", "Change upper left transmission from ", -2.438F, "##.##", " to",
                   EntryRoutine::Length, "", "Change upper left transmission from -2.44 to?", std::nullopt},
        ChangeCase{"HeightThroughTheLengthMask", " Change upper left transmission from ", 21.336F, "##.##", " to",
                   EntryRoutine::Length, "", " Change upper left transmission from 21.34 to?", std::nullopt},
        ChangeCase{"ZeroReplacesTheValue", " Change right distribution from ", 35, "###.##", " to ", EntryRoutine::Text,
                   "0", " Change right distribution from  35.00 to ? 0", 0.0},
        ChangeCase{"TextThatIsNoNumberReadsAsZero", " Change right distribution from ", 35, "###.##", " to ",
                   EntryRoutine::Text, "abc", " Change right distribution from  35.00 to ? abc", 0.0},
        ChangeCase{"LengthInFeetReadsBackAsMeters", " Change neutral from ", 0.61F, "##.##", " to",
                   EntryRoutine::Length, "10f", " Change neutral from  0.61 to? 10f", 3.048},
        ChangeCase{"OverflowingValueKeepsTheMaskOverflowForm", " Change upper left transmission from ", 100, "##.##",
                   " to", EntryRoutine::Length, "", " Change upper left transmission from %100.00 to?", std::nullopt}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(AdjustTest, LengthReplyWithASuffixSwitchesTheUnit) {
  reply({"10f"});
  ChangeStep step(console, entry);
  (void)step.changeValue(" Change neutral from ", ShownValue{0.61F, "##.##"}, " to", EntryRoutine::Length);
  EXPECT_EQ(line.unit, Unit::Feet);
}

}  // namespace
}  // namespace quorvel::testing
