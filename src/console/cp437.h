#pragma once

#include <optional>
#include <string>
#include <string_view>

// Code page 437, the character set of the console model. Texts of the program
// are code page 437 strings; only two of their characters are outside ASCII.

namespace quorvel {

inline constexpr char kDegreeSign = '\xF8';
inline constexpr char kMicroSign = '\xE6';

// The Unicode character that a code page 437 code shows. Codes below 32 are
// the control codes themselves (the console never holds them).
[[nodiscard]] char32_t cp437ToUnicode(unsigned char code);

// The code page 437 code of a Unicode character, if the code page has it.
[[nodiscard]] std::optional<unsigned char> cp437FromUnicode(char32_t c);

// Converts UTF-8 text, such as a literal in a test, to code page 437;
// characters the code page lacks become '?'.
[[nodiscard]] std::string cp437FromUtf8(std::string_view utf8);

// Converts code page 437 text to UTF-8.
[[nodiscard]] std::string cp437ToUtf8(std::string_view cp437);

// The character a display shows for a code: as cp437ToUnicode, but codes
// below 32 and 127 show their pictures (code 0 a blank), so that no control
// code ever reaches a terminal or a transcript.
[[nodiscard]] char32_t cp437Glyph(unsigned char code);

// Converts code page 437 text to UTF-8 by cp437Glyph.
[[nodiscard]] std::string cp437GlyphsToUtf8(std::string_view cp437);

// Appends the UTF-8 form of one Unicode character.
void appendUtf8Char(std::string& out, char32_t c);

}  // namespace quorvel
