#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace quorvel {

namespace {

constexpr char kResized = 'W';
constexpr char kContinued = 'C';

// Resets the colours the screen left set, so the shell that follows writes
// in its own, and shows the cursor. A signal that comes in the middle of an
// update that scrolls may leave a scroll region set: the region is reset
// too, between ESC 7 and ESC 8 (save and restore the cursor), since the
// reset homes the cursor. Octal escapes: a hex one would take the 7 or 8.
constexpr char kHandBack[] = "\0337\033[r\0338\033[0m\033[?25h";

constexpr std::array<int, 10> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE,
                                                SIGSEGV, SIGBUS, SIGFPE, SIGILL,  SIGABRT};
// A signal the parent had ignored stays ignored: a job started in the
// background of a shell without job control must not die of the Ctrl+C
// meant for the foreground.
constexpr std::array<int, 4> kIgnorableSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTSTP};

// What the signal handlers work on. A signal handler can reach nothing but
// process-wide data, so this record of the terminal's state is the one
// exception to keeping the run's state in its objects; only this file and
// its handlers touch it.
struct HandlerState {
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  int pipeRead = -1;
  int pipeWrite = -1;
  volatile sig_atomic_t active = 0;  // a session exists
  volatile sig_atomic_t taken = 0;   // the terminal is in our modes
  volatile sig_atomic_t cursorInsideRow = 0;
};

HandlerState state;

void notify(char event) noexcept {
  if (state.pipeWrite >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(state.pipeWrite, &event, 1);
    errno = savedErrno;
  }
}

void take() noexcept {
  if (state.inputFd >= 0) {
    tcsetattr(state.inputFd, TCSADRAIN, &state.raw);
  }
  state.taken = 1;
}

bool wasIgnored(int signal) {
  struct sigaction previous {};
  sigaction(signal, nullptr, &previous);
  return previous.sa_handler == SIG_IGN;
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void setDefault(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void unblock(int signal) noexcept {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void onEndingSignal(int signal) { TerminalSession::endBySignal(signal); }

void onStop(int signal) {
  const int savedErrno = errno;
  TerminalSession::restore();
  setDefault(signal);
  unblock(signal);
  raise(signal);
  install(signal, onStop, SA_RESTART);
  // Continued, and SIGCONT has taken the terminal again. But a process group
  // with no parent in the session to resume it (a program started straight
  // from a terminal emulator or tmux) is never stopped: the signal was
  // discarded and no SIGCONT comes, so take the terminal back here.
  if (state.active != 0 && state.taken == 0) {
    take();
    notify(kContinued);
  }
  errno = savedErrno;
}

void onContinue(int) {
  if (state.active != 0 && state.taken == 0) {
    take();
  }
  notify(kContinued);
}

void onResize(int) { notify(kResized); }

void restoreAtExit() { TerminalSession::restore(); }

}  // namespace

void TerminalSession::restore() noexcept {
  if (state.taken == 0) {
    return;
  }
  state.taken = 0;
  const int savedErrno = errno;
  if (state.inputFd >= 0) {
    tcsetattr(state.inputFd, TCSADRAIN, &state.saved);
  }
  if (state.outputFd >= 0) {
    [[maybe_unused]] const ssize_t written = write(state.outputFd, kHandBack, sizeof kHandBack - 1);
    if (state.cursorInsideRow != 0) {
      [[maybe_unused]] const ssize_t ended = write(state.outputFd, "\r\n", 2);
    }
  }
  state.cursorInsideRow = 0;
  errno = savedErrno;
}

void TerminalSession::noteCursorInsideRow(bool inside) noexcept { state.cursorInsideRow = inside ? 1 : 0; }

void TerminalSession::endBySignal(int signal) noexcept {
  restore();
  setDefault(signal);
  unblock(signal);
  raise(signal);
  _exit(128 + signal);  // only if the signal did not end the program
}

TerminalSession::TerminalSession(int inputFd, int outputFd) {
  state.inputFd = inputFd;
  state.outputFd = outputFd;
  if (inputFd >= 0 && tcgetattr(inputFd, &state.saved) == 0) {
    state.raw = state.saved;
    state.raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON);
    state.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    state.raw.c_cc[VMIN] = 1;
    state.raw.c_cc[VTIME] = 0;
  } else {
    state.inputFd = -1;
  }
  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    state.pipeRead = fds[0];
    state.pipeWrite = fds[1];
  }

  static bool atexitRegistered = false;
  if (!atexitRegistered) {
    std::atexit(restoreAtExit);
    atexitRegistered = true;
  }
  for (int signal : kEndingSignals) {
    const bool ignorable =
        std::find(kIgnorableSignals.begin(), kIgnorableSignals.end(), signal) != kIgnorableSignals.end();
    if (!(ignorable && wasIgnored(signal))) {
      install(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER);
    }
  }
  if (!wasIgnored(SIGTSTP)) {
    install(SIGTSTP, onStop, SA_RESTART);
  }
  install(SIGCONT, onContinue, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);

  state.active = 1;
  take();
}

TerminalSession::~TerminalSession() {
  restore();
  state.active = 0;
  for (int signal : kEndingSignals) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler == onEndingSignal) {
      setDefault(signal);
    }
  }
  for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) {
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_IGN) {
      setDefault(signal);
    }
  }
  const int pipeRead = state.pipeRead;
  const int pipeWrite = state.pipeWrite;
  state.pipeRead = state.pipeWrite = -1;
  if (pipeRead >= 0) {
    close(pipeRead);
    close(pipeWrite);
  }
}

int TerminalSession::eventFd() const { return state.pipeRead; }

std::vector<TerminalSession::Event> TerminalSession::takeEvents() {
  std::vector<Event> events;
  char buffer[64];
  ssize_t count = 0;
  while (state.pipeRead >= 0 && (count = read(state.pipeRead, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      events.push_back(buffer[i] == kContinued ? Event::Continued : Event::Resized);
    }
  }
  return events;
}

}  // namespace quorvel
