#include "values/escaped_text.h"

#include <algorithm>
#include <array>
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

namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Unicode's format characters (category Cf), and the line and paragraph
// separators, in order.
constexpr std::array<CodePointRange, 22> kFormatCharacters{{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},         {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},         {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},         {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F},       {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xFFFFFFFF, 0xFFFFFFFF},
}};

}  // namespace

bool isFormatCharacter(char32_t codePoint) {
  const auto* range = std::lower_bound(kFormatCharacters.begin(), kFormatCharacters.end(), codePoint,
                                       [](const CodePointRange& r, char32_t c) { return r.last < c; });
  return range != kFormatCharacters.end() && range->first <= codePoint;
}

namespace {

// How much of the ASCII range a form spells out by name.
enum class EscapeForm {
  Quoted,   // \0, \t, \n, \r and \\ by name, so that no escape can pass for text
  Message,  // \0 alone by name; a backslash stays, as the escapes already in a message do
};

// The escape of an ASCII byte in the form, or "" when it is shown as it is
// (the other C0 controls and DEL are written \xNN by the caller).
std::string_view namedEscape(unsigned char byte, EscapeForm form) {
  if (byte == '\0') {
    return "\\0";
  }
  if (form == EscapeForm::Message) {
    return {};
  }
  switch (byte) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\\':
      return "\\\\";
    default:
      return {};
  }
}

// Appends the bytes from `at` that stand as one: a valid sequence kept or
// escaped byte by byte, or one ASCII byte. Returns how many bytes it took.
std::size_t appendEscapedAt(std::string& out, std::string_view text, std::size_t at, EscapeForm form) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte >= 0x80) {
    char32_t codePoint = 0;
    const std::size_t length = utf8SequenceAt(text, at, codePoint);
    if (length != 0 && !isEscapedCodePoint(codePoint)) {
      out.append(text.substr(at, length));
      return length;
    }
    // A C1 control or a format character is shown as its bytes, as an
    // invalid byte is.
    const std::size_t shown = length == 0 ? 1 : length;
    for (std::size_t i = 0; i < shown; ++i) {
      appendHex(out, static_cast<unsigned char>(text[at + i]));
    }
    return shown;
  }
  if (const std::string_view named = namedEscape(byte, form); !named.empty()) {
    out += named;
  } else if (byte < 0x20 || byte == kDelete) {
    appendHex(out, byte);
  } else {
    out += static_cast<char>(byte);
  }
  return 1;
}

std::string escapedIn(std::string_view text, EscapeForm form) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    at += appendEscapedAt(out, text, at, form);
  }
  return out;
}

}  // namespace

std::string escapedText(std::string_view text) { return escapedIn(text, EscapeForm::Quoted); }

std::string printableText(std::string_view text) { return escapedIn(text, EscapeForm::Message); }

std::string quotedText(std::string_view text) { return "\"" + escapedText(text) + "\""; }

}  // namespace quorvel
