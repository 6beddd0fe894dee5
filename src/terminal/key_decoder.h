#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "terminal/character_decoder.h"

// Turns the bytes of the keyboard into key events. Pure: bytes are pushed
// in, keys are taken out, and the caller owns the clock.
//
// ESC is both the Esc key and the start of the sequences of the named keys,
// so the decoder must sometimes wait:
// - From a terminal (Timing::Terminal) a sequence arrives in one burst. A
//   lone ESC is Esc once `escapeWait()` passes with no further byte (the
//   caller then calls `waitExpired()`); ESC followed at once by a character
//   is that character with Alt.
// - From a pipe (Timing::Pipe) there is no timing, so content decides:
//   ESC followed by '[' or 'O' starts a sequence, and ESC followed by
//   anything else is Esc alone, the next byte being read afresh. LF and
//   CR LF each give one Enter.
// In both, the end of the input resolves what is pending, and every byte
// sequence, however broken, is used up: the decoder never waits for ever
// on garbage.

namespace quorvel {

class KeyDecoder {
 public:
  enum class Timing { Terminal, Pipe };

  // Long enough for the rest of a sequence split by a laggy link (ssh),
  // short enough that Esc still feels immediate.
  static constexpr std::chrono::milliseconds kDefaultEscapeWait{100};

  // `escapeWait`: how long a lone ESC from a terminal waits for the rest of
  // a sequence.
  KeyDecoder(Timing timing, InputEncoding encoding, std::chrono::milliseconds escapeWait = kDefaultEscapeWait)
      : timing_(timing), encoding_(encoding), escapeWait_(escapeWait) {}

  // Bytes that have arrived.
  void push(std::string_view bytes);
  // No byte will ever arrive again.
  void endOfInput() { ended_ = true; }
  // The wait of `escapeWait()` passed with no byte.
  void waitExpired() { expired_ = true; }

  // The next key, or nothing until more bytes come (or the wait passes).
  // After the end of the input and its last key: EndOfInput, for ever.
  [[nodiscard]] std::optional<Key> next();

  // How long to wait for the rest of a pending sequence before
  // `waitExpired()`; nothing when no wait is needed (no bytes pending, or a
  // pipe, where only more bytes or the end decide).
  [[nodiscard]] std::optional<std::chrono::milliseconds> escapeWait() const;

  // Whether a key can be taken without waiting.
  [[nodiscard]] bool hasPendingBytes() const { return start_ < buffer_.size(); }

 private:
  [[nodiscard]] std::string_view pending() const { return std::string_view(buffer_).substr(start_); }
  void consume(std::size_t count);
  // Whether what is pending must be decided now: the wait passed or the
  // input ended.
  [[nodiscard]] bool mustResolve() const { return expired_ || ended_; }

  // Each at the first pending byte; nothing means "wait for more bytes".
  std::optional<Key> decodeEscape();
  std::optional<Key> decodeAltCharacter();
  std::optional<Key> decodeCharacterAtStart();
  void skipSequenceTail();

  Timing timing_;
  InputEncoding encoding_;
  std::chrono::milliseconds escapeWait_;
  std::string buffer_;
  std::size_t start_ = 0;
  bool ended_ = false;
  bool expired_ = false;
  bool afterCarriageReturn_ = false;
  bool skippingSequenceTail_ = false;
};

}  // namespace quorvel
