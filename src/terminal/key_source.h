#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "console/key.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_session.h"

// The input loop: reads the input into the key decoder, waiting with poll
// on the input and on the session's self-pipe at once, with the decoder's
// Esc wait as the timeout. Signal events are handed to the caller while it
// waits, so that a resized or continued terminal is redrawn at once.

namespace quorvel {

class KeySource {
 public:
  using EventHandler = std::function<void(TerminalSession::Event)>;

  KeySource(int inputFd, KeyDecoder decoder, TerminalSession& session)
      : fd_(inputFd), decoder_(std::move(decoder)), session_(session) {}

  // Whether a key can be had without waiting for more input.
  [[nodiscard]] bool keyReady();
  // The next key; EndOfInput once the input has ended. From the terminal
  // the session holds, Ctrl+Z is no key: it suspends the program, as the
  // terminal's own suspend key does, and the wait goes on once it runs
  // again.
  [[nodiscard]] Key next(const EventHandler& onEvent);

 private:
  void readInput();

  int fd_;
  KeyDecoder decoder_;
  TerminalSession& session_;
  std::optional<Key> ready_;
};

}  // namespace quorvel
