#pragma once

#include <vector>

// The one owner of the user's terminal for the run.
//
// Made at start-up, it saves the input terminal's modes and enters raw mode
// (no echo, no line editing, no signal keys: Ctrl+C and Ctrl+Z arrive as
// keys), and its destructor hands the terminal back. Every other way out
// goes through the same restore routine, which uses only async-signal-safe
// calls: the atexit hook, and the handlers of the signals that end the
// program (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE and the fatal faults),
// which restore and then raise the signal again with its default action, so
// the parent sees the program end by that signal. SIGTSTP restores and
// stops; SIGCONT takes the terminal again. SIGWINCH and SIGCONT are reported
// through a self-pipe that the input loop polls, so the screen is redrawn
// from the main line of the program and never from a handler.

namespace quorvel {

class TerminalSession {
 public:
  enum class Event { Resized, Continued };

  // `inputFd`: the terminal keys are read from, or -1 when input is not a
  // terminal; `outputFd`: the terminal drawn on, or -1.
  TerminalSession(int inputFd, int outputFd);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  ~TerminalSession();

  // The read end of the self-pipe: readable when events are waiting.
  [[nodiscard]] int eventFd() const;
  // The events since the last call, in order.
  [[nodiscard]] std::vector<Event> takeEvents();

  // Hands the terminal back now (idempotent, async-signal-safe). When the
  // cursor was last drawn inside a row, it also moves to the start of the
  // next line, so whatever follows (the shell's prompt, a message) does not
  // join the program's last row.
  static void restore() noexcept;
  // Tells the hand-back where the terminal's cursor was last drawn.
  static void noteCursorInsideRow(bool inside) noexcept;
  // Hands the terminal back, then ends the program by the signal with its
  // default action.
  [[noreturn]] static void endBySignal(int signal) noexcept;
};

}  // namespace quorvel
