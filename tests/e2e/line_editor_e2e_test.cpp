#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/tmux_session.h"

// The editing keys of a reply as tmux sends them, beyond those the replies
// tests cover: every step checks the row and where the cursor stands.

namespace quorvel::e2e {
namespace {

using Rows = std::vector<std::string>;

const std::string kXPrompt = " Distance to centerpole; X Coordinate  :? ";

struct EditStep {
  const char* what;
  std::vector<std::string> keys;  // tmux key names, or text to type after "text:"
  std::string reply;              // the reply as the row shows it
  int column;                     // the cursor's column, from 1
};

void press(TmuxSession& tmux, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (key.starts_with("text:")) {
      tmux.sendText(key.substr(5));
    } else {
      tmux.sendKeys({key});
    }
  }
}

TEST(LineEditorInTmux, MovesDeletesRefusesAndIgnoresKeysAsTheTerminalSendsThem) {
  const std::vector<EditStep> steps = {
      {"typing", {"text:12 34"}, "12 34", 48},
      {"Ctrl+Right from the start goes to the next word", {"Home", "C-Right"}, "12 34", 46},
      {"End, then Backspace takes the character left of the cursor", {"End", "BSpace"}, "12 3", 47},
      {"Up, Down and Ctrl+Home are refused, F5 and F12 ignored", {"Up", "Down", "C-Home", "F5", "F12"}, "12 3", 47},
      {"Left", {"Left"}, "12 3", 46},
      {"Right, and Right at the end appends a blank", {"Right", "Right"}, "12 3", 48},
      {"Tab fills blanks to the next multiple of eight", {"Tab"}, "12 3", 51},
      {"typing after the blanks", {"text:f"}, "12 3    f", 52},
  };
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText("other keys continue:")) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  for (const EditStep& step : steps) {
    press(tmux, step.keys);
    const std::string row = kXPrompt + step.reply;
    ASSERT_TRUE(tmux.waitFor([&](const Rows& rows) {
      return rows.size() > 19 && rows[19] == row && tmux.cursor() == std::pair{20, step.column};
    })) << step.what
        << ": expected [" << row << "] with the cursor at column " << step.column << ", cursor at "
        << tmux.cursor().second << "\n"
        << tmux.screenText();
  }
  // The blanks inside the number do not count: the reply is 123 feet.
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("  The mean EMF at 123 feet from centerpole and 0 feet above")) << tmux.screenText();
  tmux.sendText("q");
  ASSERT_TRUE(tmux.waitForText("Measurements are in feet.")) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
