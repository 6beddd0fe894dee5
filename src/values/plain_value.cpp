#include "values/plain_value.h"

#include <string>

#include "model/line_model.h"
#include "model/precision.h"
#include "values/computed_coordinate.h"
#include "values/length_reply.h"
#include "values/numeric_value.h"
#include "values/reply_item.h"

namespace quorvel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A length text split into its number text and the unit of its suffix.
struct LengthParts {
  std::string_view number;
  LengthUnit unit = LengthUnit::Meters;
};

// The parts of a plain number followed by at most one unit (blanks allowed
// between them), or nothing.
std::optional<LengthParts> lengthParts(std::string_view text) {
  text = trimmed(text);
  std::size_t end = text.size();
  while (end > 0 && isLetter(text[end - 1])) {
    --end;
  }
  LengthParts parts;
  if (end < text.size()) {
    const std::optional<LengthUnit> unit = lengthUnitNamed(text.substr(end));
    if (!unit) {
      return std::nullopt;
    }
    parts.unit = *unit;
  }
  parts.number = trimmed(text.substr(0, end));
  if (!isPlainNumber(parts.number)) {
    return std::nullopt;
  }
  return parts;
}

// The reply the length entry would be given for a length in meters or feet.
std::string replyOf(const LengthParts& parts) {
  return std::string(parts.number) + (parts.unit == LengthUnit::Feet ? "f" : "");
}

// A length in cm, mm or in as meters in the extended format. The number has
// 53 bits and 254 has 8, so the product is exact and the only rounding
// before the store is the division's.
Extended extendedMeters(double number, LengthUnit unit) {
  const Extended value = number;
  switch (unit) {
    case LengthUnit::Centimeters:
      return value / 100;
    case LengthUnit::Millimeters:
      return value / 1000;
    case LengthUnit::Inches:
      return value * 254 / 10000;
    case LengthUnit::Meters:
    case LengthUnit::Feet:
      break;
  }
  return value * static_cast<Extended>(metersPer(unit));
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
  const std::optional<LengthParts> parts = lengthParts(text);
  if (!parts) {
    return kNotALength;
  }
  return numberRefusal(parts->number);
}

std::optional<TypedLength> typedLengthOf(std::string_view text) {
  const std::optional<LengthParts> parts = lengthParts(text);
  if (!parts) {
    return std::nullopt;
  }
  const std::optional<double> number = plainValue(parts->number);
  if (!number) {
    return std::nullopt;
  }
  return TypedLength{*number, parts->unit};
}

bool isBareZero(std::string_view text) {
  const std::optional<std::string_view> number = lengthNumberText(text);
  const std::optional<double> value = number ? plainValue(*number) : std::nullopt;
  return value && *value == 0 && trimmed(text).size() == number->size();
}

std::optional<std::string_view> lengthNumberText(std::string_view text) {
  const std::optional<LengthParts> parts = lengthParts(text);
  if (!parts) {
    return std::nullopt;
  }
  return parts->number;
}

std::optional<float> lengthMeters(std::string_view text) {
  const std::optional<LengthParts> parts = lengthParts(text);
  const std::optional<double> number = parts ? plainValue(parts->number) : std::nullopt;
  if (!number) {
    return std::nullopt;
  }
  if (isReplyUnit(parts->unit)) {
    Unit unit = Unit::Meters;
    return toSingle(numericValue(lengthReplyText(replyOf(*parts), unit)));
  }
  return toSingle(extendedMeters(*number, parts->unit));
}

std::optional<float> coordinate(std::string_view text) {
  const std::optional<LengthParts> parts = lengthParts(text);
  const std::optional<double> number = parts ? plainValue(parts->number) : std::nullopt;
  if (!number) {
    return std::nullopt;
  }
  if (isReplyUnit(parts->unit)) {
    Unit unit = Unit::Meters;
    return coordinateFrom(lengthReplyText(replyOf(*parts), unit));
  }
  return toSingle(extendedMeters(*number, parts->unit) + ext(kPointOffset));
}

float coordinateOfNumber(double number, LengthUnit unit) {
  if (isReplyUnit(unit)) {
    return coordinateOfValue(number, unit == LengthUnit::Feet ? Unit::Feet : Unit::Meters);
  }
  return toSingle(extendedMeters(number, unit) + ext(kPointOffset));
}

}  // namespace quorvel
