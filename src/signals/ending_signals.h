#pragma once

#include <array>
#include <csignal>
#include <cstddef>

// The signals whose default action ends the program, and the last step of
// every handler that cleans up before the program ends by one: put back
// the action found for the signal and send the signal again, so that the
// program's own handler or the default action follows as if no clean-up
// had been due. The files' writer, the terminal's session and the profile
// program's progress bar each clean up this way.

namespace quorvel {

// Sent from outside (SIGTERM, SIGHUP, SIGINT, ..., the real-time signals),
// its default action ending the program. SIGKILL and SIGSTOP, which no
// handler can catch, are not among them.
[[nodiscard]] bool isOutsideEnding(int signal);

// Raised by the program's own run: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS.
[[nodiscard]] bool isFault(int signal);

// Either: every signal a handler can catch whose default action ends the
// program.
[[nodiscard]] inline bool endsTheProgram(int signal) { return isOutsideEnding(signal) || isFault(signal); }

// The set of them all.
[[nodiscard]] sigset_t endingSignals();

// Whether the action leaves the signal ignored.
[[nodiscard]] bool isIgnoring(const struct sigaction& action);

// The last step of a clean-up: puts `restored` back as the action of
// `signal`, lets the signal through in this thread and sends it again, so
// that it takes effect at once. Keeps errno. Async-signal-safe.
void restoreAndResend(int signal, const struct sigaction& restored) noexcept;

// The actions found for the ending signals when a handler was put in their
// place, kept where the handler can reach them. Each user of a handler
// holds one, as a global the handler reads.
class FoundActions {
 public:
  // Puts `handler` in place of the action of every ending signal that the
  // program does not ignore (those it ignores stay ignored), with `mask`
  // held while it runs, and keeps the actions found.
  void install(void (*handler)(int), const sigset_t& mask) noexcept;

  // Puts back every action found by install.
  void restore() noexcept;

  // Runs `cleanUp`, then puts back the action found for `signal` and sends
  // it again. Keeps errno. Async-signal-safe when `cleanUp` is.
  void cleanUpAndResend(int signal, void (*cleanUp)() noexcept) const noexcept;

 private:
  std::array<struct sigaction, NSIG> found_{};
  std::array<bool, NSIG> installed_{};
};

}  // namespace quorvel
