/*
 * Checks the program's dealings with its terminal: prompt and frame colours, quit keys, signals,
 * raw mode, stop and continue, resizing and a long paste. Each test opens a tmux session and waits
 * for the main menu prompt, then looks at the pane or acts on it through keys, signals, a new size
 * or the pane's tty. Tests that compare terminal modes wait for the program's status first,
 * because the modes are recorded after it.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;

// The row (from 0) that shows the main menu prompt, or -1.
int promptRow(const std::vector<std::string>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].find(kMenuPrompt) != std::string::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// 80 by 25 leaves no room for a frame, so the screen starts in the pane's corner; 100 by 30 does,
// and the frame's top row and left column push it to offset 1.
struct PaneSize {
  int columns;
  int rows;
  int offset;  // where the screen starts: 1 inside the frame
};

class MainMenuInATerminal : public ::testing::TestWithParam<PaneSize> {};

TEST_P(MainMenuInATerminal, ShowsThePromptInLightGreenOnBlue) {
  const auto [columns, rows, offset] = GetParam();
  TmuxSession tmux({.columns = columns, .rows = rows});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const int row = promptRow(tmux.screen());
  const auto cells = tmux.styledScreen();
  // Also catches a missing prompt: -1 becomes the largest size_t, which no size exceeds, so the
  // test stops before it indexes cells.
  ASSERT_GT(cells.size(), static_cast<std::size_t>(row));
  const auto& line = cells[static_cast<std::size_t>(row)];
  ASSERT_GE(line.size(), kMenuPrompt.size() + static_cast<std::size_t>(offset));
  for (std::size_t i = 0; i < kMenuPrompt.size(); ++i) {
    const StyledCell& cell = line[i + static_cast<std::size_t>(offset)];
    ASSERT_EQ(cell.ch, std::string(1, kMenuPrompt[i])) << "column " << i + 1;
    ASSERT_EQ(cell.fg, 10) << "light green, column " << i + 1;
    ASSERT_EQ(cell.bg, 4) << "blue, column " << i + 1;
  }
  // The rest of the row past the prompt stays blue: it is screen, not frame.
  EXPECT_EQ(line[static_cast<std::size_t>(offset) + kMenuPrompt.size()].bg, 4);
  // The cursor waits right after the prompt.
  EXPECT_EQ(tmux.cursor(), std::make_pair(row + 1, offset + static_cast<int>(kMenuPrompt.size()) + 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuInATerminal, ::testing::Values(PaneSize{80, 25, 0}, PaneSize{100, 30, 1}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

TEST(FrameInATerminal, SurroundsTheScreenInGreenWhenThereIsRoom) {
  TmuxSession tmux({.columns = 100, .rows = 30});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const auto cells = tmux.styledScreen();
  ASSERT_GE(cells.size(), 27U);
  const int green = 2;
  // The frame is one cell thick around an 80 by 25 screen: 82 columns and 27 rows, with its edges
  // at columns 0 and 81 and rows 0 and 26. This loop covers the corners.
  for (std::size_t column = 0; column < 82; ++column) {
    ASSERT_EQ(cells[0].at(column).bg, green) << "top, column " << column + 1;
    ASSERT_EQ(cells[26].at(column).bg, green) << "bottom, column " << column + 1;
  }
  for (std::size_t row = 1; row < 26; ++row) {
    ASSERT_EQ(cells[row].at(0).bg, green) << "left, row " << row + 1;
    ASSERT_EQ(cells[row].at(81).bg, green) << "right, row " << row + 1;
  }
  // Inside, the screen's blue; outside, the terminal's own colours.
  EXPECT_EQ(cells[1].at(1).bg, 4);
  // -1 is the terminal's own colour. A row captured no further than the frame has nothing drawn
  // beyond it and counts as -1 too.
  EXPECT_EQ(cells[1].size() > 82 ? cells[1][82].bg : -1, -1);
  EXPECT_EQ(cells[28].empty() ? -1 : cells[28][0].bg, -1);
}

class QuitKey : public ::testing::TestWithParam<std::string> {};

TEST_P(QuitKey, EndsWithStatusZeroLeavingThePromptAndRestoringTheModes) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText(GetParam());
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  // The wrapper script sleeps after the program ends, so the pane still exists and its last screen
  // can be read.
  const auto rows = tmux.screen();
  const int row = promptRow(rows);
  EXPECT_GE(row, 0) << tmux.screenText();
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKey, ::testing::Values("q", "Q"),
                         [](const auto& info) { return info.param == "q" ? "LowerCase" : "UpperCase"; });

// The expected status is the shell's 128 plus the signal number: 15 gives 143, 1 gives 129 and 2
// gives 130.
struct SignalCase {
  const char* name;
  int signal;
  int status;
};

class SignalFromOutside : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalFromOutside, RestoresTheModesAndEndsAsTheSignalDoes) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.signalProgram(GetParam().signal);
  EXPECT_EQ(tmux.waitForStatus(), GetParam().status) << tmux.screenText();
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalFromOutside,
                         ::testing::Values(SignalCase{"Term", SIGTERM, 143}, SignalCase{"Hangup", SIGHUP, 129},
                                           SignalCase{"Interrupt", SIGINT, 130}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CtrlCAtTheMainMenu, IsAKeyAndNotASignal) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  // Types the byte 3; with isig off the terminal passes it on as input.
  tmux.sendKeys({"C-c"});
  // Any key but A, H and Q asks for the point: the program is still there.
  ASSERT_TRUE(tmux.waitForText("X Coordinate")) << tmux.screenText();
  tmux.signalProgram(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
}

// The pane's modes as the program holds them, read from outside.
std::string liveModes(const TmuxSession& tmux) { return runCommand({"stty", "-a", "-F", tmux.paneTty()}); }

TEST(RawMode, TurnsOffEchoLineEditingAndTheSignalKeysWhileTheProgramRuns) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const std::string modes = liveModes(tmux);
  // stty writes a mode that is off with a leading minus, and hasMode compares whole words, so
  // -echonl is not taken for -echo.
  for (const char* mode : {"-icanon", "-echo", "-isig", "-icrnl", "-ixon"}) {
    EXPECT_TRUE(hasMode(modes, mode)) << mode << " in\n" << modes;
  }
}

TEST(Continue, RedrawsTheWholeScreenAfterAStop) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const std::vector<std::string> before = tmux.screen();
  tmux.signalProgram(SIGSTOP);
  {
    std::ofstream pane(tmux.paneTty());
    pane << "\x1b[2J\x1b[Hscribbled over while stopped" << std::flush;
  }
  // Without this wait the last check could match the old screen before the scribble had reached
  // it.
  ASSERT_TRUE(tmux.waitForText("scribbled over")) << tmux.screenText();
  tmux.signalProgram(SIGCONT);
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(before, &difference)) << difference;
}

TEST(Stop, FromOutsideHandsTheTerminalBackAndTakesItAgain) {
  // In a pane nobody can resume a stopped program, so the stop itself is
  // void; what shows is that the terminal is still the program's after it.
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.signalProgram(SIGTSTP);
  // An answer to this key shows that the program still runs and reads its terminal after the
  // signal.
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("X Coordinate")) << tmux.screenText();
  EXPECT_TRUE(hasMode(liveModes(tmux), "-icanon"));
  tmux.signalProgram(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
  expectModesHandedBack(tmux);
}

TEST(Resize, RedrawsAtOnceWithTheFrameWhenThereIsRoomForIt) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.resize(100, 30);
  // Unframed, the word stands at row 1, column 23, counted from 0; the frame moves it to row 2,
  // column 24.
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    // One row and one column further in, inside the frame.
    return rows.size() > 2 && rows[2].find("Quorvel") == 24;
  })) << tmux.screenText();
  const auto cells = tmux.styledScreen();
  EXPECT_EQ(cells.at(0).at(0).bg, 2);
  EXPECT_EQ(cells.at(26).at(81).bg, 2);
  tmux.resize(60, 20);
  // Smaller than the screen: what fits is shown, and the program goes on.
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    // The row count shows that the pane has its new size, and the word's old place that the frame
    // is gone.
    return rows.size() == 20 && rows[1].find("Quorvel") == 23;
  })) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(Paste, OfManyKilobytesAtAPromptLeavesTheProgramResponsive) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("X Coordinate")) << tmux.screenText();
  // Either answer will do, the next question or the request to start again; what counts is that
  // the program still responds to Enter. It is left running for the session's destructor to end.
  tmux.sendText(std::string(6000, '1'));
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
      return r.find("Y Coordinate") != std::string::npos || r.find("Redo from start") != std::string::npos;
    });
  })) << tmux.screenText();
}

}  // namespace
}  // namespace quorvel::e2e
