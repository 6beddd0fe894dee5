/*
 * Reads typed lengths such as "28.1 mm" and maps units to symbols and meter factors. One constant
 * table of symbols serves both the lookup of a bare symbol and the suffix search in a whole
 * length. What precedes a matched suffix goes through the plain-number check and then
 * std::from_chars, so a result is finite and stays in its typed unit until a caller converts it.
 */
#include "values/length_units.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "model/line_model.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

struct UnitName {
  std::string_view symbol;
  LengthUnit unit;
};

// The longer symbols first, so that "mm" is not read as a number ending in
// "m".
constexpr std::array<UnitName, 6> kUnitNames{{
    {"mm", LengthUnit::Millimeters},
    {"cm", LengthUnit::Centimeters},
    {"ft", LengthUnit::Feet},
    {"in", LengthUnit::Inches},
    {"m", LengthUnit::Meters},
    {"f", LengthUnit::Feet},
}};

// The casts keep std::tolower defined for bytes that are negative as plain char.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<double> finiteNumber(std::string_view text) {
  if (!isPlainNumber(text)) {
    return std::nullopt;
  }
  // A copy, because the exponent letter D must become the e that std::from_chars knows: "1.5D3"
  // reads as 1500.
  std::string number(trimmed(text));
  for (char& c : number) {
    if (c == 'd' || c == 'D') {
      c = 'e';
    }
  }
  const char* first = number.data();
  // std::from_chars takes a minus but no plus. The check above guarantees a digit, so there is a
  // first character to read.
  if (*first == '+') {
    ++first;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
  // An exponent out of double range, as in "1e999", gives nothing rather than infinity.
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double metersPer(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Centimeters:
      return 0.01;
    case LengthUnit::Millimeters:
      return 0.001;
    case LengthUnit::Feet:
      return kMetersPerFoot;
    case LengthUnit::Inches:
      return 0.0254;
    case LengthUnit::Meters:
      break;
  }
  return 1;
}

std::string_view unitSymbol(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Centimeters:
      return "cm";
    case LengthUnit::Millimeters:
      return "mm";
    case LengthUnit::Feet:
      return "ft";
    case LengthUnit::Inches:
      return "in";
    case LengthUnit::Meters:
      break;
  }
  return "m";
}

std::optional<LengthUnit> lengthUnitNamed(std::string_view symbol) {
  for (const UnitName& name : kUnitNames) {
    if (equalIgnoringCase(symbol, name.symbol)) {
      return name.unit;
    }
  }
  return std::nullopt;
}

std::optional<TypedLength> typedLength(std::string_view text, LengthUnit unstated) {
  text = trimmed(text);
  for (const UnitName& name : kUnitNames) {
    if (text.size() > name.symbol.size() &&
        equalIgnoringCase(text.substr(text.size() - name.symbol.size()), name.symbol)) {
      if (const auto value = finiteNumber(text.substr(0, text.size() - name.symbol.size()))) {
        return TypedLength{*value, name.unit};
      }
      // No later symbol could succeed: after "mm" fails, "m" would leave a number ending in a
      // letter.
      return std::nullopt;
    }
  }
  if (const auto value = finiteNumber(text)) {
    return TypedLength{*value, unstated};
  }
  return std::nullopt;
}

}  // namespace quorvel
