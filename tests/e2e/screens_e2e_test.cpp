/*
 * Runs the program in a tmux pane and compares the pane with whole expected screens: the start-up
 * screen, the help page and its colours. Every test starts its own session, waits until the
 * awaited screen or text shows before it sends the next key, and ends the program with q or Q to
 * check for status 0. The expected rows are built once and shared by the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

const Rows kHelpPage = ::quorvel::testing::helpPage();

// The home screen with the default table, and the main menu prompt below it.
Rows homeScreenWithPrompt() {
  Rows rows = ::quorvel::testing::kDefaultMeters;
  rows.push_back(::quorvel::testing::kMenuPrompt);
  return rows;
}

const Rows kHomeScreen = homeScreenWithPrompt();

TEST(ScreensInTmux, StartUpShowsTheHomeScreenWithThePromptBelowIt) {
  TmuxSession tmux;
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(kHomeScreen, &difference)) << difference;
  // Row and column count from 1, as cursor() reports them; tmux itself would say 18 and 71.
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{19, 72}));
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(ScreensInTmux, HelpFillsTwentyFourRowsThenOneKeyLeadsHome) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("h");
  std::string difference;
  ASSERT_TRUE(tmux.waitForScreen(kHelpPage, &difference)) << difference;
  // Nothing scrolled: the first line is still on row 1, row 25 is blank.
  EXPECT_EQ(tmux.screen().at(0), kHelpPage.at(0));
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{24, 18}));
  tmux.sendText("q");  // not interpreted: only ends the page
  EXPECT_TRUE(tmux.waitForScreen(kHomeScreen, &difference)) << difference;
  tmux.sendText("Q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(ScreensInTmux, HelpPageIsYellowOnBlue) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("H");
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  const auto cells = tmux.styledScreen();
  // Indexes count from 0: the top, a middle and the last of the page's 24 rows, each looked at in
  // its second column.
  for (std::size_t row : {0U, 15U, 23U}) {
    EXPECT_EQ(cells.at(row).at(1).fg, 11) << "row " << row + 1;  // bright yellow
    EXPECT_EQ(cells.at(row).at(1).bg, 4) << "row " << row + 1;   // blue
  }
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
