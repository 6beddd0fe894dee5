#include "terminal/character_decoder.h"

#include "console/cp437.h"

namespace quorvel {

namespace {

using Status = DecodedCharacter::Status;

constexpr unsigned char kDelete = 127;

Key keyForCodePoint(char32_t c) {
  if (c == 0) {
    return Key::unmappable();
  }
  if (c == kDelete) {
    return Key::character(Key::kBackspace);
  }
  if (c >= 0x80 && c < 0xA0) {
    return Key::unmappable();  // C1 control codes are no typed characters
  }
  const auto code = cp437FromUnicode(c);
  return code ? Key::character(*code) : Key::unmappable();
}

// The number of bytes a UTF-8 sequence with this lead byte has, or 0 if the
// byte cannot lead one.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;  // a continuation byte, an overlong lead (C0, C1) or beyond U+10FFFF
}

// The range the second byte must fall in: narrower after E0, ED, F0 and F4
// so that overlong forms, surrogates and code points past U+10FFFF are
// rejected at the second byte.
bool secondByteFits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return (second & 0xC0) == 0x80;
  }
}

DecodedCharacter decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8Length(lead);
  if (length == 0) {
    return {Status::Invalid, 1, Key::unmappable()};
  }
  if (length == 1) {
    return {Status::Complete, 1, keyForCodePoint(lead)};
  }
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      return {Status::Incomplete, 0, {}};
    }
    const auto next = static_cast<unsigned char>(bytes[i]);
    const bool fits = i == 1 ? secondByteFits(lead, next) : (next & 0xC0) == 0x80;
    if (!fits) {
      // The bytes so far are dropped; the one that broke the form is read
      // afresh, as it may begin the next character.
      return {Status::Invalid, i, Key::unmappable()};
    }
    c = (c << 6) | (next & 0x3F);
  }
  return {Status::Complete, length, keyForCodePoint(c)};
}

}  // namespace

DecodedCharacter decodeCharacter(std::string_view bytes, InputEncoding encoding) {
  if (bytes.empty()) {
    return {Status::Incomplete, 0, {}};
  }
  if (encoding == InputEncoding::Latin1) {
    return {Status::Complete, 1, keyForCodePoint(static_cast<unsigned char>(bytes[0]))};
  }
  return decodeUtf8(bytes);
}

}  // namespace quorvel
