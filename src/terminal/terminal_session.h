#pragma once

#include <array>
#include <csignal>
#include <utility>
#include <vector>

// The one owner of the user's terminal for the run; a second one while it
// lives is refused.
//
// Made at start-up, it saves the input terminal's modes and enters raw mode
// (no echo, no line editing, no signal keys: Ctrl+C and Ctrl+Z arrive as
// keys), and its destructor hands the terminal back and puts back the
// signal actions it found. Every other way out goes through the same
// restore routine, which uses only async-signal-safe calls: the atexit
// hook, and the handlers of every signal whose default action ends the
// process (SIGTERM, SIGHUP, SIGINT, SIGALRM, SIGXCPU, the real-time
// signals, the faults and the rest), which restore and then raise the
// signal again with its default action, so the parent sees the program end
// by that signal.
//
// Stopping: SIGTSTP is held blocked while the session lives, and the input
// loop polls stopFd(), readable while a stop is pending; stopIfAsked hands
// the terminal back, lets the stop through to its default action, and once
// continued takes the terminal again and asks for a redraw. The stop is
// the one that was sent, never one the program makes anew, so a continue
// is never lost: the kernel discards a pending stop when a continue is
// sent. Whatever the order and timing of stops and continues, a stopped
// program has left the terminal as it found it and one whose last signal
// was a continue runs. It
// holds the terminal raw unless a job-control shell took the terminal while
// it was stopped: then it waits in the background, without touching the
// terminal, until `fg` gives it back. SIGWINCH and SIGCONT are reported
// through a self-pipe that the input loop polls, so the screen is redrawn
// from the main line of the program and never from a handler.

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
  // Whether the terminal is in the session's modes now: not while the
  // program runs in the background of a shell that holds the terminal, where
  // it neither reads nor draws until it is brought back.
  [[nodiscard]] bool holdsTerminal() const;
  // From the background: takes the terminal, with a Continued event, if it
  // has been given back meanwhile. A shell's `fg` of a job it knows to be
  // running gives the terminal without a signal, so this is asked now and
  // then while the program waits in the background.
  void takeIfGivenBack();
  // Readable while a stop is pending; -1 when stops are ignored.
  [[nodiscard]] int stopFd() const;
  // Takes a pending stop (see above); returns at once when none is.
  void stopIfAsked();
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

  // Every signal whose action the session sets: each whose default action
  // ends the process, and the stop, continue, resize and background-read
  // signals.
  [[nodiscard]] static std::vector<int> handledSignals();

 private:
  // The actions found at start, put back at the end.
  std::vector<std::pair<int, struct sigaction>> previousActions_;
};

}  // namespace quorvel
