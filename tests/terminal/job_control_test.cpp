// Stops and continues of a session that holds a real terminal (a pty), in a
// child process of its own process group, so that a stop stops only it and
// the test, as its parent, sees the stop and can continue it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "terminal/key_source.h"
#include "terminal/terminal_session.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// A child waiting for keys on the slave side of a pty, with a session that
// holds it. The child reports on a pipe: 'C' for each Continued event, then
// every key's character.
class SessionChild {
 public:
  SessionChild() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pty");
    }
    const std::string slaveName = ptsname(master_);
    int report[2];
    if (pipe(report) != 0) {
      throw std::runtime_error("no pipe");
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      runChild(slaveName, report[1]);
    }
    setpgid(pid_, pid_);
    close(report[1]);
    report_ = report[0];
    fcntl(report_, F_SETFL, O_NONBLOCK);
    slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  }
  SessionChild(const SessionChild&) = delete;
  SessionChild& operator=(const SessionChild&) = delete;
  ~SessionChild() {
    kill(pid_, SIGKILL);
    kill(pid_, SIGCONT);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(report_);
    close(slave_);
    close(master_);
  }

  [[nodiscard]] pid_t pid() const { return pid_; }
  void type(const std::string& bytes) const {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The pty's modes, read from outside as `stty -a -F` would.
  [[nodiscard]] bool raw() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & ICANON) == 0;
  }
  // The child's scheduling state from /proc: 'T' when stopped.
  [[nodiscard]] char state() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  }
  // Waits for the next report byte, up to a second.
  [[nodiscard]] char nextReport() const {
    pollfd fd{report_, POLLIN, 0};
    if (poll(&fd, 1, 1000) <= 0) {
      return 0;
    }
    char byte = 0;
    return read(report_, &byte, 1) == 1 ? byte : 0;
  }
  // Everything reported so far.
  [[nodiscard]] std::string reports() const {
    std::string text;
    char byte = 0;
    while (read(report_, &byte, 1) == 1) {
      text += byte;
    }
    return text;
  }
  // Waits until the child is settled in a state consistent with the rule:
  // stopped with the terminal handed back, or running with it raw. Returns
  // the state ('T' or 'S'), or '?' if it never settled.
  [[nodiscard]] char settled() const {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int agreeing = 0;
    char last = 0;
    while (Clock::now() < deadline) {
      const char now = state();
      const bool consistent = (now == 'T' && !raw()) || (now == 'S' && raw());
      agreeing = consistent && now == last ? agreeing + 1 : (consistent ? 1 : 0);
      last = now;
      if (agreeing >= 5) {
        return now;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return '?';
  }
  [[nodiscard]] bool waitStopped() const {
    int status = 0;
    return waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP;
  }

 private:
  [[noreturn]] static void runChild(const std::string& slaveName, int report) {
    setpgid(0, 0);
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    {
      TerminalSession session(slave, -1);
      KeySource keys(slave, KeyDecoder(KeyDecoder::Timing::Terminal, InputEncoding::Utf8), session);
      for (;;) {
        const Key key = keys.next([&](TerminalSession::Event event) {
          if (event == TerminalSession::Event::Continued) {
            [[maybe_unused]] const ssize_t n = write(report, "C", 1);
          }
        });
        if (key.kind == Key::Kind::EndOfInput) {
          break;
        }
        const char ch = static_cast<char>(key.ch);
        [[maybe_unused]] const ssize_t n = write(report, &ch, 1);
      }
    }
    _exit(0);
  }

  int master_ = -1;
  int slave_ = -1;
  int report_ = -1;
  pid_t pid_ = -1;
};

// The child holds the terminal raw and waits for keys.
void expectReady(const SessionChild& child) {
  child.type("r");
  ASSERT_EQ(child.nextReport(), 'r');
  ASSERT_TRUE(child.raw());
}

TEST(JobControl, CtrlZFromTheTerminalStopsWithTheTerminalHandedBackAndRedrawsOnContinue) {
  SessionChild child;
  expectReady(child);
  child.type("\x1a");
  ASSERT_TRUE(child.waitStopped());
  EXPECT_FALSE(child.raw());
  kill(child.pid(), SIGCONT);
  EXPECT_EQ(child.nextReport(), 'C');  // a redraw
  EXPECT_EQ(child.settled(), 'S');
  child.type("k");
  EXPECT_EQ(child.nextReport(), 'k');  // Ctrl+Z itself was no key
}

TEST(JobControl, StopsRacingContinuesLeaveTheTerminalAsTheStateNeedsIt) {
  SessionChild child;
  expectReady(child);
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 100; ++i) {
      kill(child.pid(), SIGTSTP);
      kill(child.pid(), SIGCONT);
    }
    if (round % 3 == 2) {
      kill(child.pid(), SIGTSTP);  // end some rounds on a stop
    }
    const char state = child.settled();
    ASSERT_NE(state, '?') << "round " << round << ": state " << child.state() << ", raw " << child.raw();
    if (round % 3 != 2) {
      ASSERT_EQ(state, 'S') << "round " << round << ": the last signal was a continue";
    }
    if (state == 'T') {
      kill(child.pid(), SIGCONT);
      ASSERT_EQ(child.settled(), 'S') << "round " << round;
    }
  }
  // Still waiting for keys, and redrawn after the last continue.
  EXPECT_NE(child.reports().find('C'), std::string::npos);
  child.type("z");
  EXPECT_EQ(child.nextReport(), 'z');
}

// Whatever stops came first and however long apart, the continue that comes
// last leaves the program running, raw, and asked to redraw.
TEST(JobControl, AContinueAfterStopsAndPausesOfAnyLengthLeavesItRunningRawAndRedrawn) {
  SessionChild child;
  expectReady(child);
  std::mt19937 random(22);
  for (int trial = 0; trial < 80; ++trial) {
    (void)child.reports();
    kill(child.pid(), SIGTSTP);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 10000));
    if (random() % 3 == 0) {
      kill(child.pid(), SIGTSTP);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    kill(child.pid(), SIGCONT);
    ASSERT_EQ(child.settled(), 'S') << "trial " << trial << ": state " << child.state() << ", raw " << child.raw();
    char report = 0;
    while ((report = child.nextReport()) != 0 && report != 'C') {
    }
    ASSERT_EQ(report, 'C') << "trial " << trial;
  }
  child.type("z");
  EXPECT_EQ(child.nextReport(), 'z');
}

TEST(JobControl, AStopFromOutsideEachTimeHandsBackAndAContinueTakesAgain) {
  SessionChild child;
  expectReady(child);
  for (int i = 0; i < 20; ++i) {
    kill(child.pid(), SIGTSTP);
    ASSERT_TRUE(child.waitStopped()) << i;
    ASSERT_FALSE(child.raw()) << i;
    kill(child.pid(), SIGCONT);
    ASSERT_EQ(child.settled(), 'S') << i;
  }
}

}  // namespace
}  // namespace quorvel
