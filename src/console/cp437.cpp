/*
 * Converts between code page 437, Unicode code points and UTF-8 through two lookup tables. Going
 * out, each code becomes a code point, either as the character itself or as its display picture,
 * and appendUtf8 encodes that. Coming in, cp437FromUtf8 decodes one character at a time and
 * cp437FromUnicode searches the upper table for its code. Bad or unknown input becomes a question
 * mark and never stops a conversion.
 */
#include "console/cp437.h"

#include <array>

namespace quorvel {

namespace {

// The characters of codes 128 to 255.
constexpr std::array<char32_t, 128> kUpperHalf = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The pictures the display shows for codes 0 to 31; code 0 shows as a blank.
constexpr std::array<char32_t, 32> kControlPictures = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// Code 127 lies between the two tables, so its picture needs a constant of its own.
constexpr char32_t kHouse = U'⌂';

// The size of the code point picks one to four bytes; the lead byte takes the top bits and each
// later byte takes six more. For example, U+00E9 gives C3 A9 and U+2588 gives E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// Codes below 128 equal their Unicode values, control codes included, so the table index runs from
// 0 to 127.
char32_t cp437ToUnicode(unsigned char code) { return code < 128 ? code : kUpperHalf[code - 128]; }

char32_t cp437Glyph(unsigned char code) {
  if (code < 32) {
    return kControlPictures[code];
  }
  return code == 127 ? kHouse : cp437ToUnicode(code);
}

// The inverse of cp437ToUnicode, not of cp437Glyph: a picture such as the smiley of code 1 is not
// found and gives nothing. The table position plus 128 is the code, so U+00E9 at index 2 gives
// 130.
std::optional<unsigned char> cp437FromUnicode(char32_t c) {
  if (c < 128) {
    return static_cast<unsigned char>(c);
  }
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == c) {
      return static_cast<unsigned char>(128 + i);
    }
  }
  // The Greek small mu is typed for the micro sign as often as the sign itself.
  if (c == U'μ') {
    return static_cast<unsigned char>(0xE6);
  }
  return std::nullopt;
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int length = 1;
    char32_t c = lead;
    // The lead byte is tested from the highest range down, so each test needs only a lower bound.
    // The mask keeps the payload bits: C3 leaves 3, and the following A9 makes it (3 << 6) | 0x29,
    // which is E9.
    if (lead >= 0xF0) {
      length = 4;
      c = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0x80) {
      // A continuation byte with no lead before it.
      out.push_back('?');
      ++i;
      continue;
    }
    // The length is checked before the loop, so a character cut off at the end of the text is
    // never read past it.
    bool valid = i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      // Only the lead byte is skipped, so decoding resumes at the very next byte: C3 followed by
      // the letter A gives a question mark and then the A.
      ++i;
      continue;
    }
    const auto code = cp437FromUnicode(c);
    // A well-formed character that the code page lacks gives one question mark, however many bytes
    // it took.
    out.push_back(code ? static_cast<char>(*code) : '?');
    i += static_cast<std::size_t>(length);
  }
  return out;
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(ch)));
  }
  return out;
}

std::string cp437GlyphsToUtf8(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    appendUtf8(out, cp437Glyph(static_cast<unsigned char>(ch)));
  }
  return out;
}

void appendUtf8Char(std::string& out, char32_t c) { appendUtf8(out, c); }

}  // namespace quorvel
