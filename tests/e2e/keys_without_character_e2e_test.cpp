// Keys that give no character and have no job of their own read as code 0,
// the same as F1 or an arrow: "Input error" at the ADJUST prompt, the end of
// the help page, and the point's dialogue at the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kAdjustPrompt;
using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

const std::string esc = "\x1b";

// Keypad 5 with NumLock off (xterm and tmux, their application mode, with
// Ctrl and Shift, the Linux console), F13 and above, and Menu.
const std::vector<std::string> kKeysWithoutCharacter = {
    esc + "[E",   esc + "OE",   esc + "[1;5E", esc + "[1;2E", esc + "[G",   esc + "[25~", esc + "[26~",
    esc + "[28~", esc + "[29~", esc + "[31~",  esc + "[32~",  esc + "[33~", esc + "[34~",
};

std::string shown(const std::string& bytes) { return "ESC" + bytes.substr(1); }

bool atHome(const Rows& rows) {
  return rows.size() > 18 && rows[18] == kMenuPrompt && rows[0].find("Any key continues") == std::string::npos;
}

TEST(KeysWithoutCharacter, AtTheAdjustPromptGiveInputError) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  for (const std::string& key : kKeysWithoutCharacter) {
    tmux.sendText("a");
    ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << shown(key) << "\n" << tmux.screenText();
    tmux.sendBytes(key);
    ASSERT_TRUE(tmux.waitForText("Input error")) << shown(key) << "\n" << tmux.screenText();
    tmux.sendText("E");  // back to the home screen, which the next pass starts from
    ASSERT_TRUE(tmux.waitFor(atHome)) << shown(key) << "\n" << tmux.screenText();
  }
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(KeysWithoutCharacter, AtTheHelpPageEndThePage) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  for (const std::string& key : kKeysWithoutCharacter) {
    tmux.sendText("h");
    ASSERT_TRUE(tmux.waitForText("Any key continues")) << shown(key) << "\n" << tmux.screenText();
    tmux.sendBytes(key);
    ASSERT_TRUE(tmux.waitFor(atHome)) << shown(key) << "\n" << tmux.screenText();
  }
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(KeysWithoutCharacter, AtTheMainMenuAskForThePoint) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  for (const std::string& key : kKeysWithoutCharacter) {
    tmux.sendBytes(key);
    ASSERT_TRUE(tmux.waitForText("X Coordinate")) << shown(key) << "\n" << tmux.screenText();
    tmux.sendText("0\r1\r");
    ASSERT_TRUE(tmux.waitForText("Any key continues")) << shown(key) << "\n" << tmux.screenText();
    tmux.sendText(" ");
    ASSERT_TRUE(tmux.waitFor(atHome)) << shown(key) << "\n" << tmux.screenText();
  }
  // A sequence no key sends is still no key: q after it ends the run.
  tmux.sendBytes(esc + "[99~");
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
}

}  // namespace
}  // namespace quorvel::e2e
