#include "terminal/key_decoder.h"

#include "terminal/escape_sequences.h"

namespace quorvel {

namespace {

constexpr char kEsc = 27;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// The consumed front of the buffer is dropped once it is this long.
constexpr std::size_t kCompactAfter = 4096;

}  // namespace

void KeyDecoder::push(std::string_view bytes) {
  buffer_.append(bytes);
  expired_ = false;
}

void KeyDecoder::consume(std::size_t count) {
  start_ += count;
  if (start_ >= buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ >= kCompactAfter) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

std::optional<std::chrono::milliseconds> KeyDecoder::escapeWait() const {
  if (timing_ == Timing::Terminal && hasPendingBytes() && !ended_) {
    return escapeWait_;
  }
  return std::nullopt;
}

std::optional<Key> KeyDecoder::next() {
  for (;;) {
    if (skippingSequenceTail_) {
      skipSequenceTail();
    }
    if (!hasPendingBytes()) {
      expired_ = false;
      if (ended_) {
        return Key::endOfInput();
      }
      return std::nullopt;
    }
    const char first = pending()[0];
    std::optional<Key> key;
    if (first == kEsc) {
      afterCarriageReturn_ = false;
      const std::size_t before = pending().size();
      key = decodeEscape();
      if (!key && pending().size() == before) {
        expired_ = false;
        return std::nullopt;  // wait for the rest of the sequence
      }
    } else if (first == kLineFeed && timing_ == Timing::Pipe) {
      consume(1);
      if (!afterCarriageReturn_) {
        key = Key::character(Key::kEnter);
      }
      afterCarriageReturn_ = false;
    } else if (first == kCarriageReturn) {
      consume(1);
      afterCarriageReturn_ = true;
      key = Key::character(Key::kEnter);
    } else {
      afterCarriageReturn_ = false;
      key = decodeCharacterAtStart();
      if (!key) {
        expired_ = false;
        return std::nullopt;  // wait for the rest of the character
      }
    }
    if (key) {
      return key;
    }
    // Bytes were dropped without a key: go on with what follows.
  }
}

// At an ESC.
std::optional<Key> KeyDecoder::decodeEscape() {
  const std::string_view bytes = pending();
  if (bytes.size() == 1) {
    if (mustResolve()) {
      consume(1);
      return Key::character(Key::kEscape);
    }
    return std::nullopt;
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    const SequenceMatch match = matchSequence(bytes);
    switch (match.status) {
      case SequenceMatch::Status::Key:
        consume(match.length);
        return match.key;
      case SequenceMatch::Status::Ignored:
        consume(match.length);
        // An overlong sequence: what is left of it up to its final byte is
        // dropped too, not taken as typing.
        skippingSequenceTail_ = match.length >= kLongestSequence;
        return std::nullopt;
      case SequenceMatch::Status::Incomplete:
        break;
    }
    if (!mustResolve()) {
      return std::nullopt;
    }
    if (bytes.size() == 2 && timing_ == Timing::Terminal) {
      consume(2);
      return Key::alted(static_cast<unsigned char>(second));  // Alt+[ or Alt+O
    }
    if (bytes.size() == 2) {
      consume(1);
      return Key::character(Key::kEscape);
    }
    consume(bytes.size());  // a sequence cut off by the end or the wait
    return std::nullopt;
  }
  if (timing_ == Timing::Terminal && second != kEsc) {
    return decodeAltCharacter();
  }
  consume(1);
  return Key::character(Key::kEscape);
}

// After ESC, at a byte that is not '[', 'O' or ESC, from a terminal: the
// character typed with Alt (xterm's and most terminals' meta-sends-escape).
std::optional<Key> KeyDecoder::decodeAltCharacter() {
  const DecodedCharacter decoded = decodeCharacter(pending().substr(1), encoding_);
  if (decoded.status == DecodedCharacter::Status::Incomplete && !mustResolve()) {
    return std::nullopt;
  }
  const bool printable = decoded.status == DecodedCharacter::Status::Complete &&
                         decoded.key.kind == Key::Kind::Character && decoded.key.ch >= 32;
  if (!printable) {
    // Alt with a control key, or with something that is no character: Esc,
    // then the rest on its own.
    consume(1);
    return Key::character(Key::kEscape);
  }
  consume(1 + decoded.length);
  return Key::alted(decoded.key.ch);
}

// At a byte that is neither ESC nor a line end.
std::optional<Key> KeyDecoder::decodeCharacterAtStart() {
  const DecodedCharacter decoded = decodeCharacter(pending(), encoding_);
  switch (decoded.status) {
    case DecodedCharacter::Status::Complete:
    case DecodedCharacter::Status::Invalid:
      consume(decoded.length);
      return decoded.key;
    case DecodedCharacter::Status::Incomplete:
      break;
  }
  if (!mustResolve()) {
    return std::nullopt;
  }
  consume(1);  // the start of a character whose rest never came
  return Key::unmappable();
}

// After an overlong sequence was cut off: drops its parameter bytes and its
// final byte.
void KeyDecoder::skipSequenceTail() {
  while (hasPendingBytes()) {
    const auto b = static_cast<unsigned char>(pending()[0]);
    if (isSequenceParameterByte(b)) {
      consume(1);
      continue;
    }
    if (isSequenceFinalByte(b)) {
      consume(1);
    }
    skippingSequenceTail_ = false;
    return;
  }
}

}  // namespace quorvel
