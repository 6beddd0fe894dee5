/*
 * Makes text fit for one terminal line: printable ASCII and accepted UTF-8 sequences pass
 * unchanged, and other bytes become visible escapes.
 */
#include "points/profile_error.h"

#include <cstdio>

#include "values/escaped_text.h"

namespace quorvel::profile {

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++at;
      continue;
    }
    if (c >= 0x80) {
      char32_t codePoint = 0;
      if (const std::size_t length = utf8SequenceAt(text, at, codePoint);
          length != 0 && !isEscapedCodePoint(codePoint)) {
        shown += text.substr(at, length);
        at += length;
        continue;
      }
    }
    if (c == 0) {
      shown += "\\0";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
    // Only one byte is consumed, so a refused sequence is escaped byte by byte: the C1 control C2
    // 85 becomes \xc2\x85.
    ++at;
  }
  return shown;
}

}  // namespace quorvel::profile
