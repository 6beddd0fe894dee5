#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

// Garbage from the terminal never crashes or wedges the program: after it,
// the program still answers the next keys as it should.

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kAdjustPrompt;
using ::quorvel::testing::Rows;

const std::string kXPrompt = " Distance to centerpole; X Coordinate  :? ";
// Bytes no terminal should send, with no line end among them: invalid and
// cut-off UTF-8, NUL bytes, unknown, overlong and unfinished sequences, and
// a string command the program does not know.
std::string garbage() {
  std::string bytes;
  bytes += "\xff\xfe\xc0\xaf\xe2\x82";
  bytes += std::string(3, '\0');
  bytes += "\x1b[999;999z\x1b[[Z\x1bO\x1b[?";
  bytes += "\x1b[";
  for (int i = 0; i < 300; ++i) {
    bytes += "1;";
  }
  bytes += "m\x1b]0;title\x07\x1b\x1b\x1b";
  bytes += "\xf4\x90\x80\x80\xed\xa0\x80";  // beyond U+10FFFF, a surrogate
  return bytes;
}

// A digit typed after the garbage shows it has been worked through; Esc
// then erases whatever got into the line.
void eraseTheLineOnceTaken(TmuxSession& tmux) {
  tmux.sendText("5");
  ASSERT_TRUE(tmux.waitFor([&](const Rows& rows) {
    const auto [row, column] = tmux.cursor();
    return row >= 20 && row <= static_cast<int>(rows.size()) &&
           rows[static_cast<std::size_t>(row - 1)].ends_with("5") &&
           column == static_cast<int>(rows[static_cast<std::size_t>(row - 1)].size()) + 1;
  })) << tmux.screenText();
  tmux.sendKeys({"Escape"});
  ASSERT_TRUE(tmux.waitFor([&](const Rows& rows) {
    return rows.size() > 20 && rows[19] == kXPrompt.substr(0, 41) && rows[20].empty() &&
           tmux.cursor() == std::pair{20, 43};
  })) << tmux.screenText();
}

TEST(GarbageInTmux, ManyKilobytesOfItAtAReplyLeaveTheLineEditable) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  std::string flood;
  while (flood.size() < 16 * 1024) {
    flood += garbage();
  }
  tmux.sendBytes(flood);
  eraseTheLineOnceTaken(tmux);
  tmux.sendText("7");
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) { return rows.size() > 19 && rows[19] == kXPrompt + "7"; }))
      << tmux.screenText();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(" Distance above ground;  Y Coordinate  :?")) << tmux.screenText();
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.signalProgram(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
  EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
}

TEST(GarbageInTmux, AtTheMainMenuIsAKeyThatAsksForThePoint) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendBytes(std::string(1, '\0'));
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  EXPECT_TRUE(tmux.waitFor([](const Rows& rows) { return rows.size() > 19 && rows[19] == kXPrompt.substr(0, 41); }))
      << tmux.screenText();
  tmux.sendBytes(garbage());
  eraseTheLineOnceTaken(tmux);
  tmux.sendKeys({"Enter", "Enter"});
  ASSERT_TRUE(tmux.waitForText("     Any key continues")) << tmux.screenText();
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(FloodInTmux, OfThousandsOfKeysAtTheAdjustMenuIsWorkedThroughInOrder) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
  // Every key but the last is no command: "Input error" and the prompt
  // again, thousands of times; E at the end leads home.
  tmux.sendText(std::string(3000, 'z') + "E");
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(expectedRows("road-1-start.screen"), &difference)) << difference;
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
