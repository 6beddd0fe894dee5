#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

// Every way the program ends in a terminal, each with its exit status and
// with the terminal's modes afterwards exactly as they were before.

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;

using namespace std::chrono_literals;

// Polls for a file the command in the pane writes.
std::string waitForFile(const TmuxSession& tmux, const std::string& name) {
  const auto deadline = TmuxSession::Clock::now() + TmuxSession::kDefaultTimeout;
  std::string text;
  while ((text = tmux.fileText(name)).empty() || text.back() != '\n') {
    if (TmuxSession::Clock::now() >= deadline) {
      return "";
    }
    std::this_thread::sleep_for(20ms);
  }
  return text;
}

void atTheMenu(TmuxSession& tmux) { ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText(); }

void atAReplyInInsertMode(TmuxSession& tmux) {
  atTheMenu(tmux);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("12");
  tmux.sendKeys({"Home", "IC"});
  ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) { return tmux.cursor().second == 43; }))
      << tmux.screenText();
}

void atAnAdjustLengthReply(TmuxSession& tmux) {
  atTheMenu(tmux);
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(" Press P for Phase")) << tmux.screenText();
  tmux.sendText("h");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("30f");
  ASSERT_TRUE(tmux.waitForText("from 21.34 to? 30f")) << tmux.screenText();
}

void atTheReport(TmuxSession& tmux) {
  atTheMenu(tmux);
  tmux.sendText("x");
  for (int reply = 0; reply < 2; ++reply) {
    ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
    tmux.sendText("10");
    tmux.sendKeys({"Enter"});
  }
  ASSERT_TRUE(tmux.waitForText("     Any key continues")) << tmux.screenText();
}

void atTheHelpPage(TmuxSession& tmux) {
  atTheMenu(tmux);
  tmux.sendText("h");
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
}

void atTheAdjustMenu(TmuxSession& tmux) {
  atTheMenu(tmux);
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(" Press P for Phase")) << tmux.screenText();
}

struct EndingCase {
  const char* name;
  std::function<void(TmuxSession&)> reach;
  std::function<void(TmuxSession&)> end;
  int status;
};

std::function<void(TmuxSession&)> keys(std::vector<std::string> names) {
  return [names](TmuxSession& tmux) { tmux.sendKeys(names); };
}

std::function<void(TmuxSession&)> signal(int number) {
  return [number](TmuxSession& tmux) { tmux.signalProgram(number); };
}

class EndingInATerminal : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingInATerminal, HandsTheTerminalBackWithItsStatus) {
  TmuxSession tmux;
  GetParam().reach(tmux);
  if (::testing::Test::HasFatalFailure()) {
    return;
  }
  GetParam().end(tmux);
  EXPECT_EQ(tmux.waitForStatus(), GetParam().status) << tmux.screenText();
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EndingInATerminal,
    ::testing::Values(EndingCase{"QAfterAReport",
                                 [](TmuxSession& tmux) {
                                   atTheReport(tmux);
                                   tmux.sendText(" ");
                                   atTheMenu(tmux);
                                 },
                                 keys({"Q"}), 0},
                      EndingCase{"CtrlCAtAReplyInInsertMode", atAReplyInInsertMode, keys({"C-c"}), 130},
                      EndingCase{"CtrlCAtALengthReplyOfAdjust", atAnAdjustLengthReply, keys({"C-c"}), 130},
                      EndingCase{"SigintDuringTheReport", atTheReport, signal(SIGINT), 130},
                      EndingCase{"SighupAtTheHelpPage", atTheHelpPage, signal(SIGHUP), 129},
                      EndingCase{"SigtermAtTheAdjustMenu", atTheAdjustMenu, signal(SIGTERM), 143},
                      EndingCase{"SigtermAtAReplyInInsertMode", atAReplyInInsertMode, signal(SIGTERM), 143},
                      EndingCase{"SigquitAtTheMenu", atTheMenu, signal(SIGQUIT), 131}),
    [](const auto& info) { return std::string(info.param.name); });

// A run ended while its cursor stood inside a row hands the terminal back
// with the cursor at the start of the next line, so what the shell writes
// next (its prompt, or its note that the job was terminated) starts there
// instead of joining the program's last row.
TEST(EndingInATerminal, ASignalAtThePromptLeavesTheCursorOnTheNextLine) {
  TmuxSession tmux;
  atTheMenu(tmux);
  ASSERT_EQ(tmux.cursor(), (std::pair<int, int>{19, 72}));
  tmux.signalProgram(SIGTERM);
  ASSERT_EQ(tmux.waitForStatus(), 143);
  const std::vector<std::string> rows = tmux.screen();
  ASSERT_GE(rows.size(), 20U);
  EXPECT_EQ(rows[18], kMenuPrompt) << tmux.screenText();
  EXPECT_NE(rows[19], "") << "the wrapper shell's note of the signal follows on its own line\n" << tmux.screenText();
}

TEST(EndingInATerminal, CtrlCAtAnAdjustReplyShowsBreakUnderTheReply) {
  TmuxSession tmux;
  atAnAdjustLengthReply(tmux);
  tmux.sendKeys({"C-c"});
  ASSERT_EQ(tmux.waitForStatus(), 130);
  const std::vector<std::string> rows = tmux.screen();
  const auto reply = std::find(rows.begin(), rows.end(), " Change upper left transmission from 21.34 to? 30f");
  ASSERT_NE(reply, rows.end()) << tmux.screenText();
  ASSERT_NE(reply + 1, rows.end());
  EXPECT_EQ(*(reply + 1), "*Break*") << tmux.screenText();
}

// Keys from a pipe, the screen on the terminal: the end of the input ends
// the run as Q does, on the screen the keys led to.
TEST(EndingInATerminal, EndOfPipedKeysLeavesTheLastScreenWithStatusZero) {
  TmuxSession tmux({.command = "printf 'x80f\\n6f\\n ' | \"$QUORVEL\""});
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(expectedRows("road-5-home-in-feet.screen"), &difference)) << difference;
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{21, 1}));
  expectModesHandedBack(tmux);
}

// Keys from the terminal, the output into a pipe that closes: the program
// dies of SIGPIPE, quietly, and still hands the terminal's modes back.
TEST(EndingInATerminal, ClosedOutputPipeEndsWith141AndHandsTheKeyboardBack) {
  TmuxSession tmux({.command = "{ \"$QUORVEL\" 2> err; echo $? > program-status; } | head -c 300 > /dev/null"});
  // Until the reader is gone the output still fits the pipe; every Enter
  // writes more (an empty reply, then a report), so keep pressing it.
  const auto deadline = TmuxSession::Clock::now() + TmuxSession::kDefaultTimeout;
  while (tmux.fileText("program-status").empty() && TmuxSession::Clock::now() < deadline) {
    tmux.sendKeys({"Enter"});
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(waitForFile(tmux, "program-status"), "141\n");
  EXPECT_EQ(tmux.fileText("err"), "");
  ASSERT_EQ(tmux.waitForStatus(), 0);  // the pipeline's, that is head's
  expectModesHandedBack(tmux);
}

TEST(EndingInATerminal, WriteErrorEndsWithOneLineAndStatusOneAndHandsTheKeyboardBack) {
  TmuxSession tmux({.command = "\"$QUORVEL\" > /dev/full 2> err"});
  EXPECT_EQ(tmux.waitForStatus(), 1);
  EXPECT_EQ(tmux.fileText("err"), "quorvel: cannot write the output: No space left on device\n");
  expectModesHandedBack(tmux);
}

TEST(EndingInATerminal, ReadErrorEndsWithOneLineOnTheTerminalAndStatusOne) {
  TmuxSession tmux({.command = "\"$QUORVEL\" < /"});
  EXPECT_EQ(tmux.waitForStatus(), 1);
  // The message starts on the line below the menu prompt the screen was
  // left on, not inside the prompt's row.
  const std::vector<std::string> rows = tmux.screen();
  ASSERT_GE(rows.size(), 20U);
  EXPECT_EQ(rows[18], kMenuPrompt) << tmux.screenText();
  EXPECT_EQ(rows[19], "quorvel: cannot read the input: Is a directory") << tmux.screenText();
  expectModesHandedBack(tmux);
}

// The terminal goes away under the program, as when its window is closed:
// the program must end, not spin on a dead terminal.
TEST(TerminalThatGoesAway, EndsTheProgramByItsHangup) {
  TmuxSession tmux;
  atAReplyInInsertMode(tmux);
  tmux.hangUp();
  EXPECT_TRUE(tmux.waitForProgramGone(5s));
}

// Without the hang-up signal the closed terminal shows only as the end of
// its input, POLLHUP, and EIO on writes; that is a hang-up all the same:
// status 129, and nothing saved. Either the program runs in a session of its
// own, which the terminal's end does not signal, or its launcher ignores
// SIGHUP, which the program then inherits.
struct UnsignalledHangUp {
  const char* name;
  const char* command;
};

void PrintTo(const UnsignalledHangUp& c, std::ostream* out) { *out << c.name; }

class TerminalThatGoesAwayUnsignalled : public ::testing::TestWithParam<UnsignalledHangUp> {};

TEST_P(TerminalThatGoesAwayUnsignalled, EndsAsByTheHangUpAndSavesNothing) {
  TmuxSession tmux({.command = GetParam().command});
  atTheMenu(tmux);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("5");
  ASSERT_TRUE(tmux.waitForText(":? 5")) << tmux.screenText();
  tmux.hangUp();
  EXPECT_EQ(waitForFile(tmux, "program-status"), "129\n");
  // Ended by the signal, of which the shell may say "Hangup"; the program
  // itself has nothing to say.
  EXPECT_EQ(tmux.fileText("err").find("quorvel"), std::string::npos) << tmux.fileText("err");
  EXPECT_FALSE(std::filesystem::exists(tmux.directory() + "/kept.pole"));
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, TerminalThatGoesAwayUnsignalled,
    ::testing::Values(UnsignalledHangUp{"InASessionOfItsOwn",
                                        "pane=$(tty); setsid sh -c '\"$QUORVEL\" --save kept.pole 2> err; "
                                        "echo $? > program-status' < \"$pane\" > \"$pane\" & wait"},
                      UnsignalledHangUp{"UnderALauncherThatIgnoresSighup",
                                        "trap '' HUP; \"$QUORVEL\" --save kept.pole 2> err; "
                                        "echo $? > program-status"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::e2e
