#pragma once

#include <string>
#include <string_view>

#include "terminal/character_decoder.h"

// The character set of the user's terminal, as the locale names it, and how
// code page 437 characters are shown in it.

namespace quorvel {

enum class OutputCharset {
  Utf8,    // every character in its Unicode form
  Latin1,  // the Latin-1 byte where Latin-1 has the character, "?" otherwise
  Ascii,   // ASCII alone, "?" for the rest
};

// From a codeset name as nl_langinfo(CODESET) gives it ("UTF-8",
// "ISO-8859-1", "ANSI_X3.4-1968").
[[nodiscard]] OutputCharset charsetFromCodeset(std::string_view codeset);

// The encoding typed characters arrive in: UTF-8 in a UTF-8 locale, one
// byte per character otherwise.
[[nodiscard]] InputEncoding inputEncodingFor(OutputCharset charset);

// Appends the bytes that show one code page 437 character.
void appendGlyph(std::string& out, unsigned char code, OutputCharset charset);

}  // namespace quorvel
