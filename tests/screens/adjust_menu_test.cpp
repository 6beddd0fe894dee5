/*
 * Runs the whole ADJUST menu on queued keys and checks the lines it prints and the screen it
 * leaves. A command is a single key without Enter, while the replies inside a dialogue each end
 * with Enter. The scripts finish with E, because adjustMenu returns only on that key; other keys
 * run a dialogue or give an error and lead back to the prompt.
 */
#include "screens/adjust_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "adjust_fixture.h"
#include "support/test_names.h"

namespace quorvel::testing {
namespace {

constexpr const char* kPrompt = " Press P for Phase, I for current, A for arm, H for height or E to exit ADJUST:";

// With 79 characters the prompt stays within one row of 80 columns. The exact match also shows
// that the pressed key is not echoed behind it.
TEST_F(AdjustTest, PromptIsSeventyNineCharactersOnALineOfItsOwn) {
  device.type("E");
  adjust.adjustMenu();
  ASSERT_FALSE(printedLines().empty());
  EXPECT_EQ(printedLines()[0], kPrompt);
  EXPECT_EQ(std::string(kPrompt).size(), 79U);
}

TEST_F(AdjustTest, ExitClearsAndShowsTheHomeScreen) {
  console.printText("below the main menu prompt", Ending::EndLine);
  device.type("e");
  adjust.adjustMenu();
  EXPECT_EQ(device.clears, 1);
  EXPECT_EQ(console.screen().trimmedRowText(2), "                       Quorvel");
  EXPECT_EQ(console.screen().cursor, (Cursor{19, 1, false}));
  EXPECT_TRUE(device.scriptDone());
}

// The current dialogue takes five replies, the first for the upper left slot. The % marks a number
// wider than its field, and that field ends in column 43, where the comparison stops. The screen
// holds code page 437, so the degree sign is written as F8.
TEST_F(AdjustTest, ExitShowsTheValuesChangedInsideAdjust) {
  device.type("I");
  reply({"1200", "", "", "", ""});
  device.type("E");
  adjust.adjustMenu();
  EXPECT_EQ(console.screen().trimmedRowText(5).substr(0, 43), "  Upper left     Phase 120\xF8   Amps %1200.00");
}

class AdjustMenuKeyTest : public AdjustTest, public ::testing::WithParamInterface<Key> {};

TEST_P(AdjustMenuKeyTest, KeyThatIsNoCommandGivesInputErrorAndTheMenuAgain) {
  device.press(GetParam());
  device.type("E");
  adjust.adjustMenu();
  const Rows lines = printedLines();
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(Rows(lines.begin(), lines.begin() + 3), (Rows{kPrompt, "Input error", kPrompt}));
  // The single clear belongs to the exit; the error leaves the screen as it is.
  EXPECT_EQ(device.clears, 1);
}

// Q does not end the program here; "{" folds to "[" and matches nothing;
// function and cursor keys give code 0.
INSTANTIATE_TEST_SUITE_P(Keys, AdjustMenuKeyTest,
                         ::testing::Values(Key::character('Q'), Key::character('q'), Key::character(Key::kEnter),
                                           Key::character(' '), Key::character('0'), Key::character('7'),
                                           Key::character('{'), Key::character('x'), Key::character(0xE6),
                                           Key::named(NamedKey::F1), Key::named(NamedKey::Up)),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

// Each command key, in either case, runs its dialogue: the dialogue's first
// line follows the prompt.
struct CommandCase {
  char key;
  // Number of Enters the dialogue consumes. It has to be exact: the E queued behind them must
  // reach the menu and not a reply.
  int replies;
  const char* header;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.key; }

class AdjustMenuCommandTest : public AdjustTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(AdjustMenuCommandTest, RunsTheDialogueThenShowsThePromptAgain) {
  const CommandCase& c = GetParam();
  device.type(std::string(1, c.key));
  emptyReplies(c.replies);
  device.type("E");
  adjust.adjustMenu();
  const Rows lines = printedLines();
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[0], kPrompt);
  EXPECT_EQ(lines[1], c.header);
  // Header, the change steps (the phase dialogue has one more header), then
  // the prompt again.
  const std::size_t headers = c.key == 'p' || c.key == 'P' ? 2 : 1;
  // Index of the second prompt: 1 + 1 + 5 = 7 for the current dialogue, 1 + 2 + 9 = 12 for the
  // phase dialogue.
  const std::size_t again = 1 + headers + static_cast<std::size_t>(c.replies);
  ASSERT_GT(lines.size(), again);
  EXPECT_EQ(lines[again], kPrompt);
  // Finding the prompt only once before that index shows that the dialogue did not return to the
  // menu early.
  EXPECT_EQ(std::count(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(again), kPrompt), 1);
  EXPECT_TRUE(device.scriptDone());
}

INSTANTIATE_TEST_SUITE_P(Commands, AdjustMenuCommandTest,
                         ::testing::Values(CommandCase{'P', 9, " Phase adjust 0°, 120° or 240°."},
                                           CommandCase{'p', 9, " Phase adjust 0°, 120° or 240°."},
                                           CommandCase{'I', 5, "Current adjust"}, CommandCase{'i', 5, "Current adjust"},
                                           CommandCase{'A', 11, " Change arm adjust"},
                                           CommandCase{'a', 11, " Change arm adjust"},
                                           CommandCase{'H', 11, " Height adjust"},
                                           CommandCase{'h', 11, " Height adjust"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(std::string(1, info.param.key)); });

}  // namespace
}  // namespace quorvel::testing
