// Suspending and resuming the whole program in a real terminal. A job can
// only be stopped when something in its session could resume it, which a
// program started straight in a pane lacks; so these runs start it under a
// minimal job-control parent (perl, which every Debian system has): the
// parent gives the program a process group of its own in the foreground,
// waits for it, and never touches the terminal's modes, so what the pane
// shows and what `stty -a` reads are the program's doing alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;
using Clock = std::chrono::steady_clock;

// Starts "$QUORVEL" as a job of its own and writes its pid to job-pid.
constexpr const char* kJobParent = R"(exec perl -MPOSIX -e '
  $SIG{TTOU} = "IGNORE";
  my $pid = fork();
  if ($pid == 0) {
    setpgid(0, 0);
    tcsetpgrp(0, getpgrp());
    $SIG{TTOU} = "DEFAULT";
    exec(@ARGV) or POSIX::_exit(127);
  }
  setpgid($pid, $pid);
  open(my $f, ">", "job-pid.tmp"); print $f "$pid\n"; close($f); rename("job-pid.tmp", "job-pid");
  my $status = 0;
  while (1) {
    my $w = waitpid($pid, WUNTRACED);
    $status = ${^CHILD_ERROR_NATIVE};
    last if $w != $pid || !WIFSTOPPED($status);
  }
  tcsetpgrp(0, getpgrp());
  exit(WIFEXITED($status) ? WEXITSTATUS($status) : 128 + WTERMSIG($status));
' "$QUORVEL")";

class Job {
 public:
  explicit Job(const TmuxSession& tmux) : tmux_(tmux) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string text;
    while ((text = tmux.fileText("job-pid")).empty() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = text.empty() ? -1 : std::stoi(text);
  }
  [[nodiscard]] pid_t pid() const { return pid_; }
  void signal(int number) const { kill(pid_, number); }
  // 'T' when stopped, 'S' or 'R' when running.
  [[nodiscard]] char state() const {
    const std::vector<std::string> fields = statFields();
    return fields.empty() || fields[0].empty() ? '?' : fields[0][0];
  }
  // The fields of /proc/PID/stat from the state on: state, ppid, pgrp,
  // session, tty, tpgid, ...
  [[nodiscard]] std::vector<std::string> statFields() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) {
      return fields;
    }
    std::istringstream words(text.substr(close + 1));
    std::string word;
    while (words >> word) {
      fields.push_back(word);
    }
    return fields;
  }
  [[nodiscard]] bool raw() const { return hasMode(runCommand({"stty", "-a", "-F", tmux_.paneTty()}), "-icanon"); }
  // Whether the terminal's foreground process group is the job's.
  [[nodiscard]] bool inForeground() const {
    const std::vector<std::string> fields = statFields();
    return fields.size() > 5 && fields[2] == fields[5];  // pgrp and tpgid, after the state
  }
  // Waits until the job has run, and kept the same foreground, on a few
  // reads in a row over some tens of milliseconds; false if it was seen
  // stopped on any of them or never settled.
  [[nodiscard]] bool runsSettled() const {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int agreeing = 0;
    bool lastForeground = false;
    while (Clock::now() < deadline) {
      const char now = state();
      if (now == 'T') {
        return false;
      }
      const bool foreground = inForeground();
      agreeing = agreeing > 0 && foreground == lastForeground ? agreeing + 1 : 1;
      lastForeground = foreground;
      if (agreeing >= 8) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Waits until the job is in a state the rule allows, the same on a few
  // reads in a row: stopped with the terminal as it was found, or waiting
  // with it raw. Returns that state, or '?'.
  [[nodiscard]] char settled() const {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int agreeing = 0;
    char last = 0;
    while (Clock::now() < deadline) {
      const char now = state();
      const bool consistent = (now == 'T' && !raw()) || (now == 'S' && raw());
      agreeing = consistent ? (now == last ? agreeing + 1 : 1) : 0;
      last = now;
      if (agreeing >= 3) {
        return now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return '?';
  }

 private:
  const TmuxSession& tmux_;
  pid_t pid_ = -1;
};

void scribble(const TmuxSession& tmux) {
  std::ofstream pane(tmux.paneTty());
  pane << "\x1b[2J\x1b[Hscribbled over while stopped" << std::flush;
}

TEST(CtrlZ, AtTheMainMenuSuspendsAndFgRedrawsTheWholeScreen) {
  TmuxSession tmux({.command = kJobParent});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const Job job(tmux);
  ASSERT_GT(job.pid(), 0);
  const std::vector<std::string> before = tmux.screen();
  tmux.sendKeys({"C-z"});
  ASSERT_EQ(job.settled(), 'T') << tmux.screenText();
  scribble(tmux);
  ASSERT_TRUE(tmux.waitForText("scribbled over")) << tmux.screenText();
  job.signal(SIGCONT);
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(before, &difference)) << difference;
  EXPECT_EQ(job.settled(), 'S');
  // Ctrl+Z was no key: the menu still waits, and Q ends the run.
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
  expectModesHandedBack(tmux);
}

TEST(CtrlZ, AtAReplyKeepsTheTypingAndGoesOnAfterFg) {
  TmuxSession tmux({.command = kJobParent});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const Job job(tmux);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText("X Coordinate")) << tmux.screenText();
  tmux.sendText("80");
  ASSERT_TRUE(tmux.waitForText(":? 80")) << tmux.screenText();
  tmux.sendKeys({"C-z"});
  ASSERT_EQ(job.settled(), 'T') << tmux.screenText();
  scribble(tmux);
  job.signal(SIGCONT);
  ASSERT_TRUE(tmux.waitForText(":? 80")) << tmux.screenText();
  ASSERT_EQ(job.settled(), 'S');
  tmux.sendText("f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText("Y Coordinate")) << tmux.screenText();
  EXPECT_TRUE(tmux.waitForText(":? 80f")) << tmux.screenText();
  job.signal(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
  expectModesHandedBack(tmux);
}

TEST(CtrlZ, WhereNothingCouldResumeTheProgramItGoesOnAndIsNoKey) {
  // Started straight in the pane: the stop is void, as for the terminal's
  // own suspend key.
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendKeys({"C-z"});
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  expectModesHandedBack(tmux);
}

TEST(StopsAndContinues, InAnyOrderAndTimingLeaveTheTerminalAsTheJobsStateNeedsIt) {
  TmuxSession tmux({.command = kJobParent});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const Job job(tmux);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  const std::vector<std::string> atTheReply = tmux.screen();
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 100; ++i) {
      job.signal(SIGTSTP);
      job.signal(SIGCONT);
    }
    if (round % 2 == 1) {
      job.signal(SIGTSTP);
    }
    const char state = job.settled();
    ASSERT_NE(state, '?') << "round " << round << ": state " << job.state() << ", raw " << job.raw();
    if (round % 2 == 0) {
      ASSERT_EQ(state, 'S') << "round " << round << ": the last signal was a continue";
    }
    if (state == 'T') {
      scribble(tmux);
      job.signal(SIGCONT);
      ASSERT_EQ(job.settled(), 'S') << "round " << round;
      std::string difference;
      ASSERT_TRUE(tmux.waitForScreen(atTheReply, &difference)) << "round " << round << "\n" << difference;
    }
  }
  job.signal(SIGTERM);
  EXPECT_EQ(tmux.waitForStatus(), 143);
  expectModesHandedBack(tmux);
}

// Under an interactive shell, which takes the terminal back whenever it sees
// its foreground job stop: stops, pauses of 0 to 9 ms, sometimes a second
// stop, then a continue. The program must then run, never stopped again.
// Either the continue came before the shell took the terminal, and the
// program holds it raw with its screen redrawn, or the shell holds it, the
// program waits in the background, and `fg` brings it back raw and redrawn.
TEST(StopsAndContinues, UnderAnInteractiveShellEndRunningAndFgBringsTheScreenBack) {
  TmuxSession tmux({.command = "HOME=$PWD HISTFILE=$PWD/history PS1='$ ' exec bash --norc --noprofile -i"});
  ASSERT_TRUE(tmux.waitForText("$")) << tmux.screenText();
  tmux.sendText("sh -c 'echo $$ > job-pid.tmp; mv job-pid.tmp job-pid; exec \"$QUORVEL\"'");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const Job job(tmux);
  ASSERT_GT(job.pid(), 0);
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  const std::vector<std::string> atTheReply = tmux.screen();
  std::mt19937 random(80);
  for (int trial = 0; trial < 80; ++trial) {
    job.signal(SIGTSTP);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    if (random() % 3 == 0) {
      job.signal(SIGTSTP);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    }
    job.signal(SIGCONT);
    ASSERT_TRUE(job.runsSettled()) << "trial " << trial << ": state " << job.state() << "\n" << tmux.screenText();
    if (!job.inForeground()) {
      tmux.sendText("fg");
      tmux.sendKeys({"Enter"});
      ASSERT_TRUE(tmux.waitFor([&](const std::vector<std::string>&) { return job.inForeground(); }))
          << "trial " << trial << "\n"
          << tmux.screenText();
    }
    std::string difference;
    ASSERT_TRUE(tmux.waitForScreen(atTheReply, &difference)) << "trial " << trial << "\n" << difference;
    ASSERT_TRUE(job.raw()) << "trial " << trial;
    ASSERT_TRUE(job.runsSettled()) << "trial " << trial << ": state " << job.state();
  }
  // Still at the reply: the typing goes on.
  tmux.sendText("7");
  EXPECT_TRUE(tmux.waitForText(":? 7")) << tmux.screenText();
  job.signal(SIGTERM);
  ASSERT_TRUE(tmux.waitForText("$")) << tmux.screenText();
  tmux.sendText("exit");
  tmux.sendKeys({"Enter"});
  EXPECT_EQ(tmux.waitForStatus(), 143);
}

}  // namespace
}  // namespace quorvel::e2e
