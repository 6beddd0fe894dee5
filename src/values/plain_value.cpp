/*
 * Accepts a value only if its whole text is a number, then leaves the conversion to the readers
 * used for typed replies, so both give the same result. Syntax is checked first, then the single
 * range, then the value is computed. Length texts lose their unit suffix for the checks, but the
 * conversion gets the suffix back because it selects the unit.
 */
#include "values/plain_value.h"

#include "model/line_model.h"
#include "model/precision.h"
#include "values/length_reply.h"
#include "values/numeric_value.h"
#include "values/reply_item.h"

namespace quorvel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The text without its unit suffix, or nothing when it is not a plain
// number followed by at most one suffix.
std::optional<std::string_view> lengthNumber(std::string_view text) {
  // Trimming comes first so that the character removed below is the suffix and not a blank after
  // it. "80 f" passes, as the number is trimmed again; "80ft" ends in t, keeps its letters and is
  // refused.
  text = trimmed(text);
  if (unitSuffix(text) != 0) {
    text.remove_suffix(1);
  }
  if (!isPlainNumber(text)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool isPlainNumber(std::string_view text) {
  text = trimmed(text);
  std::size_t at = 0;
  auto peek = [&]() { return at < text.size() ? text[at] : '\0'; };
  if (peek() == '+' || peek() == '-') {
    ++at;
  }
  bool digits = false;
  bool point = false;
  for (;; ++at) {
    if (isDigit(peek())) {
      digits = true;
    } else if (peek() == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) {
    return false;
  }
  const char letter = peek();
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
    ++at;
    if (peek() == '+' || peek() == '-') {
      ++at;
    }
    // Stricter than numericValue, which reads "1e" as 1.
    if (!isDigit(peek())) {
      return false;
    }
    while (isDigit(peek())) {
      ++at;
    }
  }
  // Anything left over refuses the text, including inner blanks: "1 2" fails here although
  // numericValue would read 12.
  return at == text.size();
}

std::optional<double> plainValue(std::string_view text) {
  // Within the single range exactly as a typed reply must be: what would
  // round to an infinity when stored is refused.
  if (!isPlainNumber(text) || !readsAsSingle(trimmed(text))) {
    return std::nullopt;
  }
  return numericValue(trimmed(text));
}

std::optional<std::string_view> numberRefusal(std::string_view text) {
  if (!isPlainNumber(text)) {
    return "is not a number";
  }
  // The syntax has already passed, so an empty result can only mean the range.
  if (!plainValue(text)) {
    return "is beyond the single-precision range";
  }
  return std::nullopt;
}

std::optional<std::string_view> lengthRefusal(std::string_view text) {
  const auto number = lengthNumber(text);
  if (!number) {
    return "is not a length (a number, optionally followed by f or m)";
  }
  return numberRefusal(*number);
}

char unitSuffix(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) {
    return 0;
  }
  switch (text.back()) {
    case 'f':
    case 'F':
      return 'f';
    case 'm':
    case 'M':
      return 'm';
    default:
      return 0;
  }
}

std::optional<float> lengthMeters(std::string_view text) {
  const auto number = lengthNumber(text);
  if (!number || !plainValue(*number)) {
    return std::nullopt;
  }
  // A fresh unit for each call keeps a suffix from carrying over to the next value.
  Unit unit = Unit::Meters;
  // The value passes through its 7-digit number text: "80f" becomes 80 * 0.3048, then " 24.384",
  // which is read back and stored as a single.
  return toSingle(numericValue(lengthReplyText(trimmed(text), unit)));
}

std::optional<float> coordinate(std::string_view text) {
  const auto number = lengthNumber(text);
  if (!number || !plainValue(*number)) {
    return std::nullopt;
  }
  Unit unit = Unit::Meters;
  // For "0" the number text is " 0" and the result is the single 1E-05.
  return coordinateFrom(lengthReplyText(trimmed(text), unit));
}

}  // namespace quorvel
