/*
 * Turns arbitrary bytes into one line of printable text. The escaping loop takes ASCII bytes one
 * at a time and passes higher bytes to the UTF-8 decoder, whose result decides whether a sequence
 * is copied whole or written as hex escapes. Each pass advances by at least one byte, so malformed
 * input cannot stall it.
 */
#include "values/escaped_text.h"

#include <cstddef>

namespace quorvel {

namespace {

constexpr unsigned char kDelete = 0x7F;

void appendHex(std::string& out, unsigned char byte) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Needs `at` below text.size(), since the lead byte is read unchecked. On a 0 return `codePoint`
// may hold a partial value, so test the length first.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t least = 0;
  // C0 and C1 could only begin overlong forms, and leads above F4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
    codePoint = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
    codePoint = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
    codePoint = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() - at < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(i))) {
      return 0;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3FU);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // The lead byte alone does not rule out overlong forms: E0 80 80 decodes to 0, below the least
  // value 0x800 for three bytes.
  if (codePoint < least || surrogate || codePoint > 0x10FFFF) {
    return 0;
  }
  return length;
}

bool isC1Control(char32_t codePoint) { return codePoint >= 0x80 && codePoint <= 0x9F; }

std::string escapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x80) {
      char32_t codePoint = 0;
      const std::size_t length = utf8SequenceAt(text, at, codePoint);
      if (length == 0 || isC1Control(codePoint)) {
        // A C1 control is shown as its bytes, as an invalid byte is.
        const std::size_t shown = length == 0 ? 1 : length;
        for (std::size_t i = 0; i < shown; ++i) {
          appendHex(out, static_cast<unsigned char>(text[at + i]));
        }
        at += shown;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    switch (byte) {
      case '\0':
        out += "\\0";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (byte < 0x20 || byte == kDelete) {
          appendHex(out, byte);
        } else {
          out += static_cast<char>(byte);
        }
        break;
    }
    ++at;
  }
  return out;
}

std::string quotedText(std::string_view text) { return "\"" + escapedText(text) + "\""; }

}  // namespace quorvel
