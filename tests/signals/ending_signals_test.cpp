/*
 * Checks which signals count as ending the program, and how FoundActions takes over their handling
 * and gives it back. The first tests only ask the classifying functions. The others install a
 * handler, raise a signal in the test's own process and read from gSeen what ran and in what
 * order. The handler and the tests share the global gFound, so the fixture restores it after each
 * test.
 */
#include "signals/ending_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

// The signals a clean-up is due for, and the step every clean-up ends
// with: the action found is put back and the signal sent again.

namespace quorvel {
namespace {

struct SignalCase {
  const char* name;
  int signal;
  bool ends;
};

class EndingSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignal, IsOneWhenItsDefaultActionEndsTheProgram) {
  // The single question and the whole set must agree on each signal.
  EXPECT_EQ(endsTheProgram(GetParam().signal), GetParam().ends);
  const sigset_t all = endingSignals();
  EXPECT_EQ(sigismember(&all, GetParam().signal) == 1, GetParam().ends);
}

// SIGKILL does end a program but cannot be caught, so no clean-up can be due for it and it is
// expected as false, like SIGSTOP. The real-time signals are tried at both ends of their range.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignal,
    ::testing::Values(SignalCase{"Terminate", SIGTERM, true}, SignalCase{"HangUp", SIGHUP, true},
                      SignalCase{"Pipe", SIGPIPE, true}, SignalCase{"FileSize", SIGXFSZ, true},
                      SignalCase{"FirstRealTime", SIGRTMIN, true}, SignalCase{"LastRealTime", SIGRTMAX, true},
                      SignalCase{"Segmentation", SIGSEGV, true}, SignalCase{"Abort", SIGABRT, true},
                      SignalCase{"Kill", SIGKILL, false}, SignalCase{"Stop", SIGSTOP, false},
                      SignalCase{"TerminalStop", SIGTSTP, false}, SignalCase{"Continue", SIGCONT, false},
                      SignalCase{"Child", SIGCHLD, false}, SignalCase{"Resize", SIGWINCH, false},
                      SignalCase{"Urgent", SIGURG, false}, SignalCase{"BackgroundRead", SIGTTIN, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EndingSignal, AFaultIsNotSentFromOutside) {
  EXPECT_TRUE(isFault(SIGSEGV));
  EXPECT_FALSE(isOutsideEnding(SIGSEGV));
  EXPECT_TRUE(isOutsideEnding(SIGINT));
  EXPECT_FALSE(isFault(SIGINT));
}

// What the handlers of the test saw, in order.
std::vector<std::string> gSeen;
// Global because a signal handler is passed only the signal's number and has no other way to reach
// the object.
FoundActions gFound;

void cleanUp() noexcept { gSeen.emplace_back("clean-up"); }
extern "C" void cleanUpAndResend(int signal) { gFound.cleanUpAndResend(signal, cleanUp); }
extern "C" void programHandler(int) { gSeen.emplace_back("program"); }

class FoundActionsTest : public ::testing::Test {
 protected:
  // Must come before install, which records the actions it finds. SIGUSR1 gets a handler because
  // its default action would end the test program when the signal is sent again.
  void SetUp() override {
    gSeen.clear();
    struct sigaction program {};
    program.sa_handler = programHandler;
    sigemptyset(&program.sa_mask);
    sigaction(SIGUSR1, &program, &usr1_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGUSR2, &ignore, &usr2_);
  }
  void TearDown() override {
    // First, since it can put back the actions set in SetUp. The two calls after it then bring
    // back what stood before the test.
    gFound.restore();
    sigaction(SIGUSR1, &usr1_, nullptr);
    sigaction(SIGUSR2, &usr2_, nullptr);
  }

  struct sigaction usr1_ {};
  struct sigaction usr2_ {};
};

TEST_F(FoundActionsTest, CleansUpThenTheProgramsOwnHandlerFollows) {
  gFound.install(cleanUpAndResend, endingSignals());
  raise(SIGUSR1);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"clean-up", "program"}));
  struct sigaction now {};
  // A null new action only reads the current one.
  sigaction(SIGUSR1, nullptr, &now);
  EXPECT_EQ(now.sa_handler, programHandler) << "the action found is back";
}

TEST_F(FoundActionsTest, LeavesAnIgnoredSignalIgnored) {
  gFound.install(cleanUpAndResend, endingSignals());
  struct sigaction now {};
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_TRUE(isIgnoring(now));
  // Were the signal not ignored, either handler would leave an entry in gSeen.
  raise(SIGUSR2);
  EXPECT_TRUE(gSeen.empty());
}

TEST_F(FoundActionsTest, RestorePutsBackEveryActionFound) {
  gFound.install(cleanUpAndResend, endingSignals());
  struct sigaction during {};
  sigaction(SIGUSR1, nullptr, &during);
  // Shows that install did replace the handler; without this the last check could pass with
  // nothing ever installed.
  EXPECT_EQ(during.sa_handler, cleanUpAndResend);
  gFound.restore();
  struct sigaction after {};
  sigaction(SIGUSR1, nullptr, &after);
  EXPECT_EQ(after.sa_handler, programHandler);
}

}  // namespace
}  // namespace quorvel
