/*
 * Tells which signals end the program, and puts one handler in place of their actions and takes it
 * out again. FoundActions keeps its state in arrays indexed by signal number: install fills them,
 * restore undoes what install marked, and cleanUpAndResend, called from the handler, reads the
 * action to put back.
 */
#include "signals/ending_signals.h"

#include <pthread.h>

#include <cerrno>
#include <utility>

namespace quorvel {

namespace {

// The signals from outside whose default action ends the program, but for
// the real-time ones, which are not constants.
constexpr std::array kOutsideEnding = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGPROF, SIGIO, SIGVTALRM,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

constexpr std::array kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

template <std::size_t N>
bool isOneOf(int signal, const std::array<int, N>& signals) {
  for (const int listed : signals) {
    if (signal == listed) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isOutsideEnding(int signal) {
  return isOneOf(signal, kOutsideEnding) || (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

bool isFault(int signal) { return isOneOf(signal, kFaults); }

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (endsTheProgram(signal)) {
      sigaddset(&set, signal);
    }
  }
  return set;
}

bool isIgnoring(const struct sigaction& action) {
  // The flag is tested first because sa_handler holds the action only when SA_SIGINFO is clear;
  // the two handler fields may share storage.
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void restoreAndResend(int signal, const struct sigaction& restored) noexcept {
  const int saved = errno;
  sigaction(signal, &restored, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A signal is normally blocked while its handler runs, so without this the raise would stay
  // pending until the handler returned. It comes after sigaction so that the signal meets the
  // restored action.
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  errno = saved;
}

void FoundActions::install(void (*handler)(int), const sigset_t& mask) noexcept {
  struct sigaction ours {};
  ours.sa_handler = handler;
  ours.sa_mask = mask;
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto at = static_cast<std::size_t>(signal);
    installed_[at] = false;
    // The action is stored in found_ before the handler goes in, since the signal may arrive as
    // soon as it is installed.
    if (!endsTheProgram(signal) || sigaction(signal, nullptr, &found_[at]) != 0 || isIgnoring(found_[at])) {
      continue;
    }
    installed_[at] = sigaction(signal, &ours, nullptr) == 0;
  }
}

void FoundActions::restore() noexcept {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto at = static_cast<std::size_t>(signal);
    // Clearing the mark as it is read makes a second restore do nothing.
    if (std::exchange(installed_[at], false)) {
      sigaction(signal, &found_[at], nullptr);
    }
  }
}

void FoundActions::cleanUpAndResend(int signal, void (*cleanUp)() noexcept) const noexcept {
  const int saved = errno;
  cleanUp();
  restoreAndResend(signal, found_[static_cast<std::size_t>(signal)]);
  errno = saved;
}

}  // namespace quorvel
