/*
 * Drives the program in a tmux pane through its coordinate dialogue and checks what the screen
 * shows after typed replies, editing keys, a long paste and Ctrl+C. Each test starts its own
 * session, opens the dialogue from the main menu and waits for an exact row and cursor position
 * before it goes on, so keys are not sent ahead of the state they act on. The tests that complete
 * both replies then go through the report to the menu and quit with status 0, while the Ctrl+C
 * test ends inside the dialogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

// Both prompts are 40 characters long, so with "? " after them a reply starts in column 43 for X
// and Y alike.
const std::string kXPrompt = " Distance to centerpole; X Coordinate  :";
const std::string kYPrompt = " Distance above ground;  Y Coordinate  :";

bool hasRow(const Rows& rows, const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); }

// The row of the screen that is exactly `text`, counted from 1, or 0.
int rowOf(const Rows& rows, const std::string& text) {
  const auto found = std::find(rows.begin(), rows.end(), text);
  // Being counted from 1, the result used as an index into `rows` gives the row below the match.
  return found == rows.end() ? 0 : static_cast<int>(found - rows.begin()) + 1;
}

// Waits until a row is exactly `text` with the cursor at `column` of it.
bool waitForRowAndCursor(const TmuxSession& tmux, const std::string& text, int column) {
  return tmux.waitFor([&](const Rows& rows) {
    const int row = rowOf(rows, text);
    // The row is tested first because 0 means the text is not on the screen yet. Text and cursor
    // must agree within one poll, since either can be right while the other lags.
    return row > 0 && tmux.cursor() == std::pair{row, column};
  });
}

// Starts the program and opens the coordinate dialogue.
void openDialogue(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "?", 43)) << tmux.screenText();
}

// From the report back to the home screen, then Q.
void leaveReportAndQuit(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  tmux.sendText(" ");
  // Stops at the menu: the caller sends the q itself, which leaves room to check the unit line
  // first.
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
}

TEST(RepliesInTmux, FeetSuffixesSwitchTheUnitShownOnTheHomeScreen) {
  TmuxSession tmux;
  openDialogue(tmux);
  tmux.sendText("80f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "?", 43)) << tmux.screenText();
  EXPECT_TRUE(hasRow(tmux.screen(), kXPrompt + "? 80f")) << tmux.screenText();
  tmux.sendText("6f");
  tmux.sendKeys({"Enter"});
  leaveReportAndQuit(tmux);
  EXPECT_TRUE(tmux.waitForText("Measurements are in feet.")) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(RepliesInTmux, AnExtraItemGivesRedoFromStartAndAQuotedReplyIsAccepted) {
  TmuxSession tmux;
  openDialogue(tmux);
  tmux.sendText("5,3");
  tmux.sendKeys({"Enter"});
  // The comma makes two items of the reply, so the program asks again with a bare "?" two rows
  // below the blank one. The size check keeps `row + 2` within the screen.
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) {
    const int row = rowOf(rows, kXPrompt + "? 5,3");
    return row > 0 && row + 3 <= static_cast<int>(rows.size()) && rows[row] == "" &&
           rows[row + 1] == "Redo from start" && rows[row + 2] == "?";
  })) << tmux.screenText();
  tmux.sendText("\"5,3\"");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "?", 43)) << tmux.screenText();
  EXPECT_TRUE(hasRow(tmux.screen(), "? \"5,3\"")) << tmux.screenText();
  tmux.sendKeys({"Enter"});
  leaveReportAndQuit(tmux);
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(RepliesInTmux, EditingKeysWorkAsTheTerminalSendsThem) {
  TmuxSession tmux;
  openDialogue(tmux);
  tmux.sendText("80 x");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 80 x", 47)) << tmux.screenText();
  // Columns 43 to 46 hold "80 x", so the word start is the x in 46. Deleting it leaves a trailing
  // blank, which the row as read back does not show.
  tmux.sendKeys({"C-Left"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 80 x", 46)) << tmux.screenText();
  tmux.sendKeys({"DC"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 80", 46)) << tmux.screenText();
  tmux.sendKeys({"Home"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 80", 43)) << tmux.screenText();
  tmux.sendKeys({"IC"});
  tmux.sendText("1");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 180", 44)) << tmux.screenText();
  tmux.sendText("2");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 1280", 45)) << "still inserting\n" << tmux.screenText();
  // Left moves from column 45 to 44, onto the 2 of "1280"; overwriting 2 and 8 with "9f" gives
  // "19f0" and puts the cursor on the 0 in 46.
  tmux.sendKeys({"Left"});
  tmux.sendText("9f");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 19f0", 46)) << "Left went back to overwriting\n"
                                                                  << tmux.screenText();
  // Ctrl+End cuts from the cursor to the end, which the finished row "19f" confirms below.
  tmux.sendKeys({"C-End", "Enter"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "?", 43)) << tmux.screenText();
  EXPECT_TRUE(hasRow(tmux.screen(), kXPrompt + "? 19f")) << tmux.screenText();
  tmux.sendText("999");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "? 999", 46)) << tmux.screenText();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "?", 43)) << "Esc erased the line\n" << tmux.screenText();
  // The X reply ended in f, so the meters expected on the home screen show that the later suffix
  // decides.
  tmux.sendText("6m");
  tmux.sendKeys({"Enter"});
  leaveReportAndQuit(tmux);
  EXPECT_TRUE(tmux.waitForText("Measurements are in meters.")) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(RepliesInTmux, APasteLosesNoCharacterAndStopsAt255) {
  TmuxSession tmux;
  openDialogue(tmux);
  tmux.sendText(std::string(300, 'a'));
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) {
    const int row = rowOf(rows, kXPrompt + "? " + std::string(38, 'a'));
    // The first row has room for 80 - 42 = 38 characters, and 38 + 80 + 80 + 57 = 255. The exact
    // match on the last row proves that the other 45 were dropped.
    return row > 0 && row + 3 <= static_cast<int>(rows.size()) && rows[row] == std::string(80, 'a') &&
           rows[row + 1] == std::string(80, 'a') && rows[row + 2] == std::string(57, 'a');
  })) << tmux.screenText();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForRowAndCursor(tmux, kYPrompt + "?", 43)) << tmux.screenText();
  tmux.sendKeys({"Enter"});
  leaveReportAndQuit(tmux);
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(RepliesInTmux, CtrlCShowsBreakEndsWith130AndRestoresTheTerminal) {
  TmuxSession tmux;
  openDialogue(tmux);
  tmux.sendText("12");
  ASSERT_TRUE(waitForRowAndCursor(tmux, kXPrompt + "? 12", 45)) << tmux.screenText();
  tmux.sendKeys({"C-c"});
  EXPECT_EQ(tmux.waitForStatus(), 130);
  const Rows rows = tmux.screen();
  const int row = rowOf(rows, kXPrompt + "? 12");
  // Without this check a missing row would give 0, and the next line would look at the top of the
  // screen.
  ASSERT_GT(row, 0) << tmux.screenText();
  EXPECT_EQ(rows.at(static_cast<std::size_t>(row)), "*Break*") << tmux.screenText();
  EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
}

}  // namespace
}  // namespace quorvel::e2e
