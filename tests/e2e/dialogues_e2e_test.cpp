#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

// One pass through each ADJUST dialogue in a real terminal: the screen when
// the dialogue is back at the ADJUST prompt and the home screen after E are
// compared whole with the screens stored in tests/e2e/expected.

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kAdjustPrompt;

// Types each reply and Enter, each once its input mark waits.
void answer(TmuxSession& tmux, const std::vector<std::string>& replies) {
  for (const std::string& text : replies) {
    ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
    if (!text.empty()) {
      tmux.sendText(text);
    }
    tmux.sendKeys({"Enter"});
  }
}

void expectScreen(const TmuxSession& tmux, const std::string& name) {
  const std::vector<std::string> expected = expectedRows(name);
  ASSERT_EQ(expected.size(), 25U) << name << " holds every row of the pane";
  std::string difference;
  ASSERT_TRUE(tmux.waitForScreen(expected, &difference)) << name << "\n" << difference;
}

struct DialogueCase {
  const char* name;
  const char* key;                   // the ADJUST key that opens the dialogue
  std::vector<std::string> replies;  // every reply of the pass, in order
  const char* dialogueScreen;        // back at the ADJUST prompt
  const char* homeScreen;            // after E
};

class AdjustDialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(AdjustDialogue, ShowsItsExactLinesAndTheChangedTableAfterwards) {
  const DialogueCase& dialogue = GetParam();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
  tmux.sendText(dialogue.key);
  answer(tmux, dialogue.replies);
  expectScreen(tmux, dialogue.dialogueScreen);
  // The ADJUST prompt waits on the last row of the scrolling area.
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{24, 1}));
  tmux.sendText("e");
  expectScreen(tmux, dialogue.homeScreen);
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, AdjustDialogue,
    ::testing::Values(
        // Each group of phases refused once and accepted on its retry: the
        // retry shows the values typed in the refused pass, the right group
        // prints its header only after its error, and a distribution phase
        // is stored as its floor (119.9 as 119, 120.5 as 120).
        DialogueCase{"Phases",
                     "P",
                     {"0", "", "", "120", "", "-120", "", "", "240", "", "", "120", "119.9", "", "", "120.5", "", ""},
                     "adjust-phases.screen",
                     "adjust-phases-home.screen"},
        // One current for each transmission side; 1000 A overflows the mask
        // and pushes the rest of its row on.
        DialogueCase{
            "Currents", "I", {"12.5", "7", "", "-3", "1000"}, "adjust-currents.screen", "adjust-currents-home.screen"},
        DialogueCase{"Arms",
                     "A",
                     {"-3", "", "", "", "", "", "-1.5m", "", "", "", "0.5"},
                     "adjust-arms.screen",
                     "adjust-arms-home.screen"},
        // A rejected reply is asked again; a feet suffix switches the unit at
        // once, so the following prompts show feet.
        DialogueCase{"Heights",
                     "H",
                     {"5,3", "75f", "", "", "", "", "", "", "", "", "", "-1"},
                     "adjust-heights.screen",
                     "adjust-heights-home.screen"}),
    [](const auto& info) { return std::string(info.param.name); });

// The part of the phase dialogue that scrolls away by its end: the first
// refusal and the retry that follows it.
TEST(PhaseDialogue, AsksARefusedGroupAgainFromItsHeader) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
  tmux.sendText("p");
  answer(tmux, {"0", "", ""});
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  expectScreen(tmux, "adjust-phases-refused.screen");
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{24, 44}));
  tmux.signalProgram(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
}

}  // namespace
}  // namespace quorvel::e2e
