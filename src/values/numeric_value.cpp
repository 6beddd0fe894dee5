#include "values/numeric_value.h"

#include <clocale>
#include <cstdlib>
#include <string>

// The decimal reading gathers the number's characters into a clean text
// (sign, digits, one point, "e", exponent) and hands it to strtod, which is
// correctly rounded, so "0.1" reads as the double nearest to 0.1 however many
// digits are typed. The "&" forms are read the same way, as a hexadecimal
// text for strtod. strtod reads in the C locale whatever locale the terminal
// layer has set, so the point is always ".".

namespace quorvel {

namespace {

double cLocaleStrtod(const std::string& text) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(text.c_str(), nullptr, cLocale);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, tabs, line feeds and carriage returns: ignored inside a decimal.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A zero reads as +0: no reply shows as "-0".
double withoutNegativeZero(double value) { return value == 0 ? 0.0 : value; }

int hexDigitValue(char c) {
  if (isDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The whole number given by the hexadecimal digits (the value of each digit
// as 4 bits, most significant first), correctly rounded to double; beyond the
// double range it is infinite.
double fromHexDigits(const std::string& hex) {
  if (hex.empty()) {
    return 0;
  }
  return cLocaleStrtod("0x" + hex);
}

// Precondition: text starts right after "&H" (or "&h"). Reads hexadecimal
// digits up to the first character that is not one; no blanks are skipped.
double readHex(std::string_view text) {
  std::string hex;
  for (char c : text) {
    if (hexDigitValue(c) < 0) {
      break;
    }
    hex.push_back(c);
  }
  return fromHexDigits(hex);
}

// Precondition: text starts right after "&O" or "&". Reads octal digits up
// to the first character that is not one (8 and 9 end the number too).
double readOctal(std::string_view text) {
  std::string bits;
  for (char c : text) {
    if (c < '0' || c > '7') {
      break;
    }
    const int digit = c - '0';
    bits.push_back(static_cast<char>('0' + ((digit >> 2) & 1)));
    bits.push_back(static_cast<char>('0' + ((digit >> 1) & 1)));
    bits.push_back(static_cast<char>('0' + (digit & 1)));
  }
  // Regroup the bits by four, from the least significant end.
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
    hex.push_back(kHexDigits[nibble]);
  }
  return fromHexDigits(hex);
}

// Precondition: text starts right after the "&".
double readRadix(std::string_view text) {
  if (!text.empty() && (text.front() == 'H' || text.front() == 'h')) {
    return readHex(text.substr(1));
  }
  if (!text.empty() && (text.front() == 'O' || text.front() == 'o')) {
    return readOctal(text.substr(1));
  }
  return readOctal(text);
}

// The characters of the text that a decimal reading sees: all but blanks.
std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (!isSkipped(c)) {
      kept.push_back(c);
    }
  }
  return kept;
}

double readDecimal(std::string_view text) {
  const std::string chars = withoutBlanks(text);
  std::size_t at = 0;
  auto peek = [&]() { return at < chars.size() ? chars[at] : '\0'; };

  std::string clean;
  if (peek() == '+' || peek() == '-') {
    clean.push_back(chars[at++]);
  }
  bool anyDigit = false;
  bool pointSeen = false;
  for (;; ++at) {
    const char c = peek();
    if (isDigit(c)) {
      anyDigit = true;
    } else if (c == '.' && !pointSeen) {
      pointSeen = true;
    } else {
      break;
    }
    clean.push_back(c);
  }
  if (!anyDigit) {
    return 0;
  }
  const char letter = peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    ++at;
    std::string exponent;
    if (peek() == '+' || peek() == '-') {
      exponent.push_back(chars[at++]);
    }
    std::size_t digits = 0;
    while (isDigit(peek())) {
      exponent.push_back(chars[at++]);
      ++digits;
    }
    // An exponent letter without digits counts as exponent 0.
    if (digits > 0) {
      clean += "e" + exponent;
    }
  }
  return cLocaleStrtod(clean);
}

}  // namespace

double numericValue(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\r");
  if (first != std::string_view::npos && text[first] == '&') {
    return withoutNegativeZero(readRadix(text.substr(first + 1)));
  }
  return withoutNegativeZero(readDecimal(text));
}

}  // namespace quorvel
