#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

// The program on terminals that its terminfo entry, or the user, limits: a
// terminal that cannot move the cursor (or that terminfo does not know)
// gets the plain transcript, as a pipe does, after one line on standard
// error; NO_COLOR keeps the screens and drops their colours.

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

bool colourless(const std::vector<std::vector<StyledCell>>& cells) {
  for (const auto& row : cells) {
    for (const StyledCell& cell : row) {
      if (cell.fg != -1 || cell.bg != -1) {
        return false;
      }
    }
  }
  return true;
}

struct TranscriptCase {
  const char* name;
  const char* term;
  std::string message;  // the line on standard error
};

void PrintTo(const TranscriptCase& c, std::ostream* out) { *out << c.name; }

class TerminalWithoutCursorAddressing : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(TerminalWithoutCursorAddressing, GetsThePlainTranscriptAfterOneLineOnStandardError) {
  const TranscriptCase& c = GetParam();
  TmuxSession tmux({.command = "TERM=" + std::string(c.term) + " exec \"$QUORVEL\""});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  EXPECT_EQ(tmux.screen().at(0), c.message);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("X Coordinate  :?")) << tmux.screenText();
  tmux.sendText("80f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Y Coordinate  :?")) << tmux.screenText();
  tmux.sendText("6f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitForText("Measurements are in feet.")) << tmux.screenText();
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 0);

  // The pane shows the transcript's last lines as a terminal shows them,
  // a form feed moving down a line before the line end does; nothing drew
  // on it but text.
  Rows lines;
  for (const std::string& line : linesOf(expectedText("typical-request.transcript"))) {
    if (line == "\f") {
      lines.emplace_back();
      lines.emplace_back();
    } else {
      lines.push_back(line);
    }
  }
  Rows expected(lines.end() - (25 - 1), lines.end());
  expected.emplace_back();
  EXPECT_EQ(tmux.screen(), expected) << screenDifference(expected, tmux.screen());
  EXPECT_TRUE(colourless(tmux.styledScreen()));
  EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalWithoutCursorAddressing,
    ::testing::Values(TranscriptCase{"Dumb", "dumb",
                                     "quorvel: the terminal 'dumb' cannot move the cursor: writing a plain transcript"},
                      TranscriptCase{"UnknownToTerminfo", "nosuch",
                                     "quorvel: terminfo has no entry for 'nosuch': writing a plain transcript"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoColor, KeepsEveryScreenAndDropsItsColours) {
  TmuxSession tmux({.command = "NO_COLOR=1 exec \"$QUORVEL\""});
  Rows home = ::quorvel::testing::kDefaultMeters;
  home.push_back(kMenuPrompt);
  std::string difference;
  ASSERT_TRUE(tmux.waitForScreen(home, &difference)) << difference;
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{19, 72}));
  EXPECT_TRUE(colourless(tmux.styledScreen()));
  tmux.sendText("x80f\r6f\r");
  ASSERT_TRUE(tmux.waitForScreen(expectedRows("road-4-report.screen"), &difference)) << difference;
  EXPECT_TRUE(colourless(tmux.styledScreen()));
  tmux.sendText(" Q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(NoColor, SetButEmptyKeepsTheColours) {
  TmuxSession tmux({.command = "NO_COLOR= exec \"$QUORVEL\""});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const auto cells = tmux.styledScreen();
  EXPECT_EQ(cells.at(1).at(23).fg, 11);  // "Quorvel" in bright yellow
  EXPECT_EQ(cells.at(1).at(23).bg, 4);   // on blue
  tmux.sendText("Q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
