/*
 * Makes arbitrary bytes fit to show in a message: printable ASCII and valid UTF-8 pass unchanged,
 * and other bytes become visible escapes.
 */
#include "profile/profile_error.h"

#include <cstdio>

namespace quorvel::profile {

namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
  // Goes through unsigned char because plain char may be signed, which would make bytes from 0x80
  // up compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte shuts out overlong forms after 0xE0 and 0xF0, surrogates after
    // 0xED, and values above U+10FFFF after 0xF4.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  // The size is tested first so that a sequence cut short is not read past its end.
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  // U+0080 to U+009F are the C1 controls.
  if (lead == 0xC2 && byte(1) <= 0x9F) {
    return 0;
  }
  return length;
}

}  // namespace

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
    if (const std::size_t length = c >= 0x80 ? sequenceLength(text.substr(at)) : 0; length != 0) {
      shown += text.substr(at, length);
      at += length;
      continue;
    }
    if (c == 0) {
      shown += "\\0";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    }
    // Only one byte is consumed, so the next is judged afresh: E2 41 becomes "\xe2A".
    ++at;
  }
  return shown;
}

}  // namespace quorvel::profile
