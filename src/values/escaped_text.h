#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that came from a file or the command line, made safe to print in a
// one-line message: a terminal takes nothing in it as a control, and
// nothing in it ends the message early.

namespace quorvel {

// The length of the valid UTF-8 sequence starting at `at` (shortest form,
// no surrogate, at most U+10FFFF), its code point stored in `codePoint`,
// or 0 when the bytes there are not one.
[[nodiscard]] std::size_t utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint);

// Whether the code point is one of the C1 controls, U+0080 to U+009F.
[[nodiscard]] bool isC1Control(char32_t codePoint);

// Whether the code point is an invisible format character (Unicode's
// category Cf: the bidirectional controls U+202A to U+202E and U+2066 to
// U+2069, the zero-width characters U+200B to U+200F, U+FEFF, the soft
// hyphen, the tags, ...) or the line or paragraph separator U+2028,
// U+2029: each can hide or reorder what a message shows.
[[nodiscard]] bool isFormatCharacter(char32_t codePoint);

// Whether a valid code point is written as an escape: a C1 control or a
// format character.
[[nodiscard]] inline bool isEscapedCodePoint(char32_t codePoint) {
  return isC1Control(codePoint) || isFormatCharacter(codePoint);
}

// The text with every byte a terminal could act on, or that is not part of
// valid UTF-8, written as an escape: "\0", "\t", "\n", "\r" and "\xNN" for
// the other C0 controls, DEL, each byte of a C1 control (U+0080 to U+009F)
// or of a format character (isFormatCharacter) and any byte outside a
// valid UTF-8 sequence; a backslash is written "\\" so that
// an escape cannot be mistaken for text. Valid printable UTF-8 is kept.
[[nodiscard]] std::string escapedText(std::string_view text);

// A whole message made safe to print on one line: the same bytes escaped as
// by escapedText, but "\0" the only one by name (a tab or a line end is
// "\x09", "\x0a") and a backslash kept, so that the escapes a message
// already quotes are shown as they are, not escaped again.
[[nodiscard]] std::string printableText(std::string_view text);

// The escaped text in double quotes, as a message quotes a value.
[[nodiscard]] std::string quotedText(std::string_view text);

}  // namespace quorvel
