#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kAdjustPrompt;
using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

// The home screen with the default table, and the main menu prompt below it.
Rows homeScreenWithPrompt() {
  Rows rows = ::quorvel::testing::kDefaultMeters;
  rows.push_back(::quorvel::testing::kMenuPrompt);
  return rows;
}

const Rows kHomeScreen = homeScreenWithPrompt();

// Starts the program and opens ADJUST.
void openAdjust(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
}

// Types each reply and Enter, each once its prompt waits: the cursor stands
// right after the "? " that ends the cursor's row.
void answer(TmuxSession& tmux, const std::vector<std::string>& replies) {
  for (const std::string& text : replies) {
    ASSERT_TRUE(tmux.waitFor([&tmux](const Rows& rows) {
      const auto [row, column] = tmux.cursor();
      if (row < 1 || row > static_cast<int>(rows.size())) {
        return false;
      }
      const std::string& line = rows[static_cast<std::size_t>(row - 1)];
      return line.ends_with("?") && column == static_cast<int>(line.size()) + 2;
    })) << tmux.screenText();
    if (!text.empty()) {
      tmux.sendText(text);
    }
    tmux.sendKeys({"Enter"});
  }
}

// Waits until a dialogue has ended: the ADJUST prompt stands a second time.
void backAtTheAdjustPrompt(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) { return std::count(rows.begin(), rows.end(), kAdjustPrompt) == 2; }))
      << tmux.screenText();
}

// Waits for the expected home screen, then ends the run with Q.
void expectHomeThenQuit(TmuxSession& tmux, const Rows& home) {
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(home, &difference)) << difference;
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(AdjustInTmux, NineEmptyPhaseRepliesThenExitLeadBackHome) {
  TmuxSession tmux;
  openAdjust(tmux);
  tmux.sendText("P");
  answer(tmux, Rows(9, ""));
  backAtTheAdjustPrompt(tmux);
  const Rows rows = tmux.screen();
  const auto distribution = std::find(rows.begin(), rows.end(), " Phase adjust 0°,120° or 240°.");
  EXPECT_NE(distribution, rows.end()) << tmux.screenText();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), " Error ! "), 0);
  tmux.sendText("E");
  expectHomeThenQuit(tmux, kHomeScreen);
}

// 1200 A on the left circuit overflows the Amps mask on all three of its
// rows; each pushes its height onto the row below.
TEST(AdjustInTmux, CurrentOf1200IsShownWithTheOverflowMark) {
  TmuxSession tmux;
  openAdjust(tmux);
  tmux.sendText("I");
  answer(tmux, {"1200", "", "", "", ""});
  backAtTheAdjustPrompt(tmux);
  tmux.sendText("e");
  const std::string overflowing = "Amps %1200.00                Arm  -2.44    Height";
  // The default home screen, with each left row split in two.
  Rows expected = kHomeScreen;
  for (std::size_t row : {4U, 6U, 8U}) {
    const std::string height = expected[row].substr(expected[row].size() - 6);
    expected[row] = expected[row].substr(0, expected[row].find("Amps")) + overflowing;
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(row) + 1, height);
  }
  expectHomeThenQuit(tmux, expected);
}

TEST(AdjustInTmux, KeyThatIsNoCommandGivesInputError) {
  TmuxSession tmux;
  openAdjust(tmux);
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForText("Input error")) << tmux.screenText();
  tmux.sendKeys({"F1"});
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) { return std::count(rows.begin(), rows.end(), "Input error") == 2; }))
      << tmux.screenText();
  tmux.sendText("E");
  expectHomeThenQuit(tmux, kHomeScreen);
}

// A feet suffix at an arm prompt switches the home screen to feet.
TEST(AdjustInTmux, ArmReplyInFeetShowsTheHomeScreenInFeet) {
  TmuxSession tmux;
  openAdjust(tmux);
  tmux.sendText("A");
  Rows replies(11, "");
  replies[3] = "8f";  // the upper right arm, 2.4384 m
  answer(tmux, replies);
  backAtTheAdjustPrompt(tmux);
  tmux.sendText("E");
  ASSERT_TRUE(tmux.waitForText("Measurements are in feet.")) << tmux.screenText();
  const Rows rows = tmux.screen();
  EXPECT_EQ(rows.at(4), "  Upper left     Phase 120°   Amps   0.00    Arm  -8.00    Height  70.00");
  EXPECT_EQ(rows.at(7), "  Upper right    Phase 240°   Amps   0.00    Arm   8.00    Height  70.00");
  EXPECT_EQ(rows.at(17), "                                             Measurements are in feet.");
  EXPECT_EQ(rows.at(18), "");
  EXPECT_EQ(rows.at(19), kMenuPrompt);
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
