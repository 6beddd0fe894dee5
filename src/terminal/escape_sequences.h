#pragma once

#include <cstddef>
#include <string_view>

#include "console/key.h"

// The escape sequences terminals send for named keys. Pure: a function of
// the bytes received so far.

namespace quorvel {

struct SequenceMatch {
  enum class Status {
    Key,         // a known sequence: `key`, from `length` bytes
    Ignored,     // a sequence no key of ours sends, or a broken one: drop `length` bytes
    Incomplete,  // a prefix of a sequence: wait for more bytes
  };
  Status status = Status::Incomplete;
  std::size_t length = 0;
  Key key;
};

// The longest sequence taken whole; a longer one is dropped in pieces.
inline constexpr std::size_t kLongestSequence = 32;

// After ESC [ or ESC O (`bytes` starts with the ESC): matches one sequence.
[[nodiscard]] SequenceMatch matchSequence(std::string_view bytes);

// Whether a byte may stand inside the parameters of a CSI sequence, before
// its final byte: the tail of an overlong sequence is skipped up to there.
[[nodiscard]] constexpr bool isSequenceParameterByte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
[[nodiscard]] constexpr bool isSequenceFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

}  // namespace quorvel
