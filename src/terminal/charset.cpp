/*
 * Maps the locale's codeset name to a charset, which then decides both how typed bytes are read
 * and how glyphs are written. Unknown or empty names fall back to ASCII output.
 */
#include "terminal/charset.h"

#include <algorithm>
#include <cctype>

#include "console/cp437.h"

namespace quorvel {

namespace {

// Keeps only letters and digits, in lower case, so "ISO-8859-1" and "iso8859_1" both become
// "iso88591".
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

}  // namespace

OutputCharset charsetFromCodeset(std::string_view codeset) {
  const std::string name = normalised(codeset);
  if (name == "utf8") {
    return OutputCharset::Utf8;
  }
  if (name == "iso88591" || name == "latin1") {
    return OutputCharset::Latin1;
  }
  return OutputCharset::Ascii;
}

InputEncoding inputEncodingFor(OutputCharset charset) {
  return charset == OutputCharset::Utf8 ? InputEncoding::Utf8 : InputEncoding::Latin1;
}

void appendGlyph(std::string& out, unsigned char code, OutputCharset charset) {
  const char32_t c = cp437Glyph(code);
  // From A0 to FF a Latin-1 byte equals its code point: U+00E9 goes out as E9 here, but as two
  // bytes in UTF-8 and "?" in ASCII.
  const bool oneByte = c < 0x80 || (charset == OutputCharset::Latin1 && c >= 0xA0 && c <= 0xFF);
  if (oneByte) {
    out.push_back(static_cast<char>(c));
  } else if (charset == OutputCharset::Utf8) {
    appendUtf8Char(out, c);
  } else {
    out.push_back('?');
  }
}

}  // namespace quorvel
