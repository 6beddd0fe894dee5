/*
 * Checks the harness itself: a plain shell command stands in for the program in one test, and the
 * other compares two short screens without a pane.
 */
#include <gtest/gtest.h>

#include "e2e/tmux_session.h"

namespace quorvel::e2e {
namespace {

TEST(TmuxHarness, RunsACommandAndReportsItsStatusAndScreen) {
  TmuxSession tmux({.command = "printf 'hello from the pane'; read line; exit 3"});
  ASSERT_TRUE(tmux.waitForText("hello from the pane")) << tmux.screenText();
  // The shell's read holds the command open until Enter, so the status can only follow these keys.
  tmux.sendText("x");
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(tmux.waitForStatus(), 3);
  EXPECT_NE(tmux.modesBefore().find("icanon"), std::string::npos);
}

TEST(TmuxHarness, DifferenceMarksOnlyTheRowsThatDiffer) {
  const std::string text = screenDifference({"same", "want"}, {"same", "got"});
  EXPECT_NE(text.find("   1|same"), std::string::npos);
  EXPECT_NE(text.find("!  2-want"), std::string::npos);
  EXPECT_NE(text.find("!  2+got"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::e2e
