#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "signals/ending_signals.h"
#include "terminal/signals_held.h"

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

// Handled besides the ending signals (signals/ending_signals.h): the
// stops, continues, resizes and background reads of job control.
constexpr std::array kJobControlSignals = {SIGTSTP, SIGCONT, SIGWINCH, SIGTTIN};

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
  int stopFd = -1;                   // readable while a stop is asked for
  bool stopsWereBlocked = false;     // SIGTSTP blocked before the session began
  volatile sig_atomic_t active = 0;  // a session exists
  volatile sig_atomic_t taken = 0;   // the terminal is in our modes
  volatile sig_atomic_t cursorInsideRow = 0;
  volatile sig_atomic_t stopping = 0;  // a stop is under way: the terminal is taken again after it
  sigset_t handled{};                  // every signal the session handles
};

HandlerState state;

void notify(char event) noexcept {
  if (state.pipeWrite >= 0) {
    const int savedErrno = errno;
    [[maybe_unused]] const ssize_t written = write(state.pipeWrite, &event, 1);
    errno = savedErrno;
  }
}

// Marked first, so that an ending signal landing in the middle hands back
// what was half taken.
void take() noexcept {
  state.taken = 1;
  if (state.inputFd >= 0) {
    tcsetattr(state.inputFd, TCSADRAIN, &state.raw);
  }
}

// Whether the terminal's foreground is this process's group, or no job
// control applies to it. A job continued while its shell holds the
// terminal (after `bg`, or a continue from outside once the shell saw the
// stop) is in the background.
bool inForeground() noexcept {
  const int fd = state.inputFd >= 0 ? state.inputFd : state.outputFd;
  if (fd < 0) {
    return true;
  }
  const pid_t owner = tcgetpgrp(fd);
  return owner < 0 || owner == getpgrp();
}

// After a continue: takes the terminal again when it is ours. In the
// background the terminal stays the shell's, untouched (a change of modes
// there would only stop the program again for terminal output), until `fg`
// gives it back.
void takeAgain() noexcept {
  if (state.active != 0 && inForeground()) {
    take();
  }
}

// In the background the terminal is the shell's, its modes and its screen:
// nothing is handed back there (a change of modes would stop the program
// for terminal output, and the modes are not ours to set).
void handBack() noexcept {
  if (state.taken == 0) {
    return;
  }
  const int savedErrno = errno;
  if (!inForeground()) {
    state.taken = 0;
    errno = savedErrno;
    return;
  }
  if (state.inputFd >= 0) {
    tcsetattr(state.inputFd, TCSADRAIN, &state.saved);
  }
  state.taken = 0;
  if (state.outputFd >= 0) {
    [[maybe_unused]] const ssize_t written = write(state.outputFd, kHandBack, sizeof kHandBack - 1);
    if (state.cursorInsideRow != 0) {
      [[maybe_unused]] const ssize_t ended = write(state.outputFd, "\r\n", 2);
    }
  }
  state.cursorInsideRow = 0;
  errno = savedErrno;
}

sigset_t handledSet() noexcept { return state.handled; }

// A signal the parent had ignored stays ignored: a job started in the
// background of a shell without job control must not die of the Ctrl+C
// meant for the foreground, nor one under nohup of the hang-up. The faults
// are caught whatever the parent set, since ignoring a real fault does not
// keep the process alive.
bool isIgnorable(int signal) { return isOutsideEnding(signal) || signal == SIGTSTP; }

void install(int signal, void (*handler)(int), int flags, const sigset_t& mask) noexcept {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

struct sigaction defaultAction() noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  return action;
}

void changeMask(int how, int signal) noexcept {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(how, &set, nullptr);
}

void onEndingSignal(int signal) { TerminalSession::endBySignal(signal); }

bool isPending(int signal) noexcept {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

// After a stop the program may not have seen (SIGSTOP, or a stop for
// terminal output from the background): the modes may have been changed
// meanwhile, and the screen certainly was.
void onContinue(int) {
  const int savedErrno = errno;
  if (state.stopping == 0) {
    takeAgain();
  }
  notify(kContinued);
  errno = savedErrno;
}

void onResize(int) { notify(kResized); }

// A read of the terminal from the background: the shell took the terminal
// after the stop that this run's continue ended (a moment too late for the
// continue to see it). The terminal is the shell's until `fg`; the read
// fails with EINTR instead of stopping the program, which then waits for
// the continue that comes with `fg`.
void onBackgroundRead(int) { state.taken = 0; }

void restoreAtExit() { handBack(); }

// The steps of a session's start, in the order the constructor takes them.

void recordHandled(const std::vector<int>& signals) {
  sigemptyset(&state.handled);
  for (int signal : signals) {
    sigaddset(&state.handled, signal);
  }
}

// Blocks SIGTSTP, noting whether it was blocked already, unless the parent
// ignores it; returns whether stops are held.
bool blockStopsUnlessIgnored() {
  struct sigaction stopAction {};
  sigaction(SIGTSTP, nullptr, &stopAction);
  const bool holdsStops = stopAction.sa_handler != SIG_IGN;
  if (holdsStops) {
    sigset_t current;
    sigprocmask(SIG_BLOCK, nullptr, &current);
    state.stopsWereBlocked = sigismember(&current, SIGTSTP) == 1;
    changeMask(SIG_BLOCK, SIGTSTP);
  }
  return holdsStops;
}

// The terminal's modes as found, and the raw ones the session sets; an
// input that is no terminal is left alone.
void keepModes(int inputFd, int outputFd) {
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
}

// The self-pipe the handlers write their events to, non-blocking at both
// ends.
void openEventPipe() {
  int fds[2];
  if (pipe(fds) == 0) {
    for (int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    state.pipeRead = fds[0];
    state.pipeWrite = fds[1];
  }
}

// A descriptor readable while a stop is pending, for the input loop's poll.
void openStopFd() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  state.stopFd = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
}

void restoreAtExitOnce() {
  static bool atexitRegistered = false;
  if (!atexitRegistered) {
    std::atexit(restoreAtExit);
    atexitRegistered = true;
  }
}

// One handled signal's action; a signal the parent ignored and may stay
// ignored is left as it is.
void installHandler(int signal, const struct sigaction& previous, const sigset_t& handled) {
  if (isIgnorable(signal) && previous.sa_handler == SIG_IGN) {
    return;
  }
  if (signal == SIGTSTP) {
    const struct sigaction stopDefault = defaultAction();
    sigaction(SIGTSTP, &stopDefault, nullptr);
  } else if (signal == SIGCONT) {
    install(SIGCONT, onContinue, SA_RESTART, handled);
  } else if (signal == SIGWINCH) {
    install(signal, onResize, SA_RESTART, handled);
  } else if (signal == SIGTTIN) {
    install(signal, onBackgroundRead, 0, handled);
  } else {
    install(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER, handled);
  }
}

// Installs the session's actions; returns those found, to be put back.
std::vector<std::pair<int, struct sigaction>> installHandlers(const std::vector<int>& signals) {
  std::vector<std::pair<int, struct sigaction>> previousActions;
  const sigset_t handled = handledSet();
  for (int signal : signals) {
    struct sigaction previous {};
    sigaction(signal, nullptr, &previous);
    previousActions.emplace_back(signal, previous);
    installHandler(signal, previous, handled);
  }
  return previousActions;
}

}  // namespace

void TerminalSession::restore() noexcept { handBack(); }

void TerminalSession::noteCursorInsideRow(bool inside) noexcept { state.cursorInsideRow = inside ? 1 : 0; }

void TerminalSession::endBySignal(int signal) noexcept {
  // No stop may come between the hand-back and the end.
  const sigset_t handled = handledSet();
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  handBack();
  restoreAndResend(signal, defaultAction());
  _exit(128 + signal);  // only if the signal did not end the program
}

TerminalSession::TerminalSession(int inputFd, int outputFd) {
  if (state.active != 0) {
    throw std::logic_error("the terminal already has an owner in this run");
  }
  // What the session sets up is never seen half done by a handler.
  const std::vector<int> signals = handledSignals();
  recordHandled(signals);
  // A stop is taken from the main line, never in a handler: SIGTSTP stays
  // blocked, pending until the input loop sees it (see stopIfAsked). It is
  // blocked before anything else, so that the mask put back below keeps it.
  const bool holdsStops = blockStopsUnlessIgnored();
  const SignalsHeld held(handledSet());
  keepModes(inputFd, outputFd);
  openEventPipe();
  if (holdsStops) {
    openStopFd();
  }
  restoreAtExitOnce();
  previousActions_ = installHandlers(signals);
  state.active = 1;
  take();
}

TerminalSession::~TerminalSession() {
  // A stop or an ending signal that comes now is taken once the actions
  // found at the start are back, with the terminal already handed back.
  {
    const SignalsHeld held(handledSet());
    state.active = 0;
    handBack();
    for (const auto& [signal, previous] : previousActions_) {
      sigaction(signal, &previous, nullptr);
    }
    previousActions_.clear();
    const int pipeRead = state.pipeRead;
    const int pipeWrite = state.pipeWrite;
    state.pipeRead = state.pipeWrite = -1;
    if (pipeRead >= 0) {
      close(pipeRead);
      close(pipeWrite);
    }
    if (state.stopFd >= 0) {
      close(state.stopFd);
    }
    state.inputFd = state.outputFd = -1;
  }
  // A stop still waiting is taken now, as the action found at the start.
  if (state.stopFd >= 0 && !state.stopsWereBlocked) {
    changeMask(SIG_UNBLOCK, SIGTSTP);
  }
  state.stopFd = -1;
}

std::vector<int> TerminalSession::handledSignals() {
  std::vector<int> signals;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (endsTheProgram(signal)) {
      signals.push_back(signal);
    }
  }
  signals.insert(signals.end(), kJobControlSignals.begin(), kJobControlSignals.end());
  return signals;
}

bool TerminalSession::holdsTerminal() const { return state.taken != 0; }

void TerminalSession::takeIfGivenBack() {
  const SignalsHeld held(handledSet());
  if (state.active != 0 && state.taken == 0 && inForeground()) {
    take();
    notify(kContinued);
  }
}

int TerminalSession::eventFd() const { return state.pipeRead; }

bool TerminalSession::holdsInputTerminal() const { return state.inputFd >= 0; }

void TerminalSession::suspend() {
  kill(0, SIGTSTP);
  stopIfAsked();
}

int TerminalSession::stopFd() const { return state.stopFd; }

// The stop asked for is pending, blocked: the terminal is handed back, then
// the stop is let through and the default action stops the process, as the
// shell expects of a job. A continue sent after the stop made the kernel
// discard it, so the process goes on at once and no continue is ever lost;
// so does a stop in a process group that nobody could resume (one started
// straight from a terminal emulator or tmux), which the kernel discards.
void TerminalSession::stopIfAsked() {
  if (state.stopFd < 0 || !isPending(SIGTSTP)) {
    return;
  }
  state.stopping = 1;
  handBack();
  changeMask(SIG_UNBLOCK, SIGTSTP);  // stopped here until continued
  changeMask(SIG_BLOCK, SIGTSTP);
  state.stopping = 0;
  takeAgain();
  notify(kContinued);
}

std::vector<TerminalSession::Event> TerminalSession::takeEvents() {
  std::vector<Event> events;
  char buffer[64];
  ssize_t count = 0;
  while (state.pipeRead >= 0 && (count = read(state.pipeRead, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < count; ++i) {
      const Event event = buffer[i] == kContinued ? Event::Continued : Event::Resized;
      if (events.empty() || events.back() != event) {
        events.push_back(event);
      }
    }
  }
  return events;
}

}  // namespace quorvel
