#pragma once

#include <cstddef>
#include <string_view>

#include "console/key.h"

// Typed characters: the bytes of one character in the locale's encoding,
// turned into the code page 437 character the console holds.

namespace quorvel {

enum class InputEncoding { Utf8, Latin1 };

struct DecodedCharacter {
  enum class Status {
    Complete,    // `key` holds the character; `length` bytes were used
    Incomplete,  // the bytes so far begin a character: wait for the rest
    Invalid,     // `length` bytes form no character (`key` is Unmappable)
  };
  Status status = Status::Incomplete;
  std::size_t length = 0;
  Key key;
};

// At a byte that is not ESC: decodes one typed character. Backspace arrives
// as 127 from most terminals and as 8 from some; both give 8. NUL gives an
// Unmappable key, as does a character that code page 437 lacks.
[[nodiscard]] DecodedCharacter decodeCharacter(std::string_view bytes, InputEncoding encoding);

}  // namespace quorvel
