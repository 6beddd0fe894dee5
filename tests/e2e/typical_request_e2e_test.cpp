#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"

// The road of one typical request in a real terminal, every screen compared
// whole (all 25 rows) with the screens stored in tests/e2e/expected.

namespace quorvel::e2e {
namespace {

using Cursor = std::pair<int, int>;  // row, column, from 1

// Waits for the stored screen and checks where the cursor waits on it.
void expectScreen(const TmuxSession& tmux, const std::string& name, Cursor cursor) {
  const std::vector<std::string> expected = expectedRows(name);
  ASSERT_EQ(expected.size(), 25U) << name << " holds every row of the pane";
  std::string difference;
  ASSERT_TRUE(tmux.waitForScreen(expected, &difference)) << name << "\n" << difference;
  EXPECT_EQ(tmux.cursor(), cursor) << name;
}

TEST(TypicalRequest, ShowsEveryScreenExactlyFromStartUpToQ) {
  TmuxSession tmux;
  expectScreen(tmux, "road-1-start.screen", {19, 72});

  tmux.sendText("x");
  expectScreen(tmux, "road-2-x-prompt.screen", {20, 43});

  tmux.sendText("80f");
  tmux.sendKeys({"Enter"});
  expectScreen(tmux, "road-3-y-prompt.screen", {21, 43});

  tmux.sendText("6f");
  tmux.sendKeys({"Enter"});
  expectScreen(tmux, "road-4-report.screen", {21, 1});

  // One key leads home: the lengths now in feet, and the neutral showing the
  // crest the computation found.
  tmux.sendText(" ");
  expectScreen(tmux, "road-5-home-in-feet.screen", {20, 72});

  tmux.sendText("Q");
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  // Q leaves the screen as it was, the cursor on the line below the prompt.
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(expectedRows("road-5-home-in-feet.screen"), &difference)) << difference;
  EXPECT_EQ(tmux.cursor(), (Cursor{21, 1}));
  EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
}

// The same point typed in meters gives the same report rows; only the
// closing lines name the unit.
TEST(TypicalRequest, InMetersGivesTheSameRowsAndNamesMeters) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("24.384m");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(" Distance above ground;  Y Coordinate  :?")) << tmux.screenText();
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("1.8288");
  tmux.sendKeys({"Enter"});
  std::vector<std::string> expected = expectedRows("road-4-report.screen");
  expected.at(17) = "  The mean EMF at 24.38 meters from centerpole and 1.83 meters above";
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(expected, &difference)) << difference;
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForText("Measurements are in meters.")) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
