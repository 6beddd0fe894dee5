#pragma once

#include <array>
#include <csignal>
#include <vector>

// The one owner of the user's terminal for the run; a second one while it
// lives is refused.
//
// Made at start-up, it saves the input terminal's modes and enters raw mode
// (no echo, no line editing, no signal keys: Ctrl+C and Ctrl+Z arrive as
// keys), and its destructor hands the terminal back and puts back the
// signal actions it found. Every other way out goes through the same
// restore routine, which uses only async-signal-safe calls: the atexit
// hook, and the handlers of the signals that end the program (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGPIPE and the fatal faults), which restore and
// then raise the signal again with its default action, so the parent sees
// the program end by that signal.
//
// Stopping: the SIGTSTP handler hands the terminal back, stops the process
// with the default action, and once continued takes the terminal again and
// asks for a redraw. The stop and continue handlers block each other and
// the ending signals, and a stop that arrives while the handler runs waits
// for it to finish, so whatever the order and timing of stops and
// continues, a stopped program has left the terminal as it found it and a
// running one holds it raw. SIGWINCH and SIGCONT are reported through a
// self-pipe that the input loop polls, so the screen is redrawn from the
// main line of the program and never from a handler.

namespace quorvel {

class TerminalSession {
 public:
  enum class Event { Resized, Continued };

  // `inputFd`: the terminal keys are read from, or -1 when input is not a
  // terminal; `outputFd`: the terminal drawn on, or -1. Throws
  // std::logic_error while another session exists.
  TerminalSession(int inputFd, int outputFd);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // The read end of the self-pipe: readable when events are waiting.
  [[nodiscard]] int eventFd() const;
  // The events since the last call, in order, a run of the same event
  // given once.
  [[nodiscard]] std::vector<Event> takeEvents();

  // Whether keys come from the terminal this session holds in raw mode.
  [[nodiscard]] bool holdsInputTerminal() const;
  // Suspends the program as the terminal's own suspend key does, with
  // SIGTSTP to the process group: returns once the program runs again (at
  // once when nothing can stop it), the terminal taken again and a
  // Continued event waiting.
  void suspend();

  // Hands the terminal back now (idempotent, async-signal-safe). When the
  // cursor was last drawn inside a row, it also moves to the start of the
  // next line, so whatever follows (the shell's prompt, a message) does not
  // join the program's last row.
  void restore() noexcept;
  // Tells the hand-back where the terminal's cursor was last drawn.
  void noteCursorInsideRow(bool inside) noexcept;
  // Hands the terminal back, then ends the program by the signal with its
  // default action.
  [[noreturn]] static void endBySignal(int signal) noexcept;

  // Every signal whose action the session sets.
  static constexpr std::array<int, 13> kHandledSignals = {SIGTERM, SIGHUP, SIGINT,  SIGQUIT, SIGPIPE, SIGSEGV, SIGBUS,
                                                          SIGFPE,  SIGILL, SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};

 private:
  // The actions found at start, put back at the end.
  std::array<struct sigaction, kHandledSignals.size()> previousActions_{};
};

}  // namespace quorvel
