// Every signal whose default action ends the process, sent while the
// program waits for a reply: the terminal's modes are handed back exactly as
// they were, and the program still ends by that signal (status 128 + n).
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <string>
#include <vector>

#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;

std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGPIPE, SIGUSR1, SIGUSR2,   SIGALRM,
                              SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSEGV,
                              SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    signals.push_back(signal);
  }
  return signals;
}

std::string nameOf(int signal) {
  if (signal >= SIGRTMIN && signal <= SIGRTMAX) {
    return "RTMIN" + std::to_string(signal - SIGRTMIN);
  }
  return sigabbrev_np(signal);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignal, AtAReplyHandsTheTerminalBackAndEndsTheProgramByIt) {
  const int signal = GetParam();
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendText("12");
  ASSERT_TRUE(tmux.waitForText(":? 12")) << tmux.screenText();
  tmux.signalProgram(signal);
  EXPECT_EQ(tmux.waitForStatus(), 128 + signal) << tmux.screenText();
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(Every, EndingSignal, ::testing::ValuesIn(endingSignals()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace quorvel::e2e
