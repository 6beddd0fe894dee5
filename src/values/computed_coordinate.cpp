#include "values/computed_coordinate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "model/precision.h"
#include "values/decimal_digits.h"

namespace quorvel {

namespace {

// The single-precision 1E-05 that keeps a typed coordinate off exactly zero.
constexpr float kPointOffset = 1E-05F;

// Significant digits of the length entry's number text.
constexpr int kTextDigits = 7;

// The powers of ten a double holds exactly.
constexpr std::array<double, 23> kExactPowers{1E0,  1E1,  1E2,  1E3,  1E4,  1E5,  1E6,  1E7,  1E8,  1E9,  1E10, 1E11,
                                              1E12, 1E13, 1E14, 1E15, 1E16, 1E17, 1E18, 1E19, 1E20, 1E21, 1E22};

// The double nearest to the decimal `digits` (count of them, no sign)
// times 10^power. A whole number below 2^53 times or over an exact power
// of ten is one correctly rounded operation; anything else is left to
// from_chars, which rounds correctly too.
double decimalValue(const char* digits, int count, int power) {
  while (count > 1 && digits[count - 1] == '0') {
    --count;
    ++power;
  }
  std::uint64_t whole = 0;
  for (int i = 0; i < count; ++i) {
    whole = whole * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  }
  constexpr std::uint64_t kExactWholes = std::uint64_t{1} << 53;
  const int last = static_cast<int>(kExactPowers.size()) - 1;
  if (count <= 17 && whole < kExactWholes && power >= -last && power <= last) {
    const auto mantissa = static_cast<double>(whole);
    return power >= 0 ? mantissa * kExactPowers[static_cast<std::size_t>(power)]
                      : mantissa / kExactPowers[static_cast<std::size_t>(-power)];
  }
  std::array<char, 48> text{};
  char* end = text.data();
  for (int i = 0; i < count; ++i) {
    *end++ = digits[i];
  }
  *end++ = 'e';
  end = std::to_chars(end, text.data() + text.size(), power).ptr;
  double value = 0;
  std::from_chars(text.data(), end, value);
  return value;
}

}  // namespace

double roundedToDigits(double value, int digits) {
  if (value == 0 || !std::isfinite(value)) {
    return value == 0 ? 0.0 : value;
  }
  // "d.ddd...e+XX": the digits, correctly rounded, and the power of the first.
  std::array<char, 40> text{};
  const auto printed = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                     std::chars_format::scientific, digits - 1);
  std::array<char, 17> kept{};
  int count = 0;
  const char* at = text.data();
  for (; at < printed.ptr && *at != 'e'; ++at) {
    if (*at != '.') {
      kept[static_cast<std::size_t>(count++)] = *at;
    }
  }
  int exponent = 0;
  std::from_chars(at + (at[1] == '+' ? 2 : 1), printed.ptr, exponent);
  const double magnitude = decimalValue(kept.data(), count, exponent - count + 1);
  return value < 0 ? -magnitude : magnitude;
}

float coordinateOfValue(double value, Unit unit) {
  float length = toSingle(value);
  if (unit == Unit::Feet) {
    length = toSingle(ext(length) * ext(kFeetToMeters));
  }
  // The number text keeps 7 significant digits of the single (see
  // decimal_digits.h); the coordinate is its value plus the offset.
  const DecimalDigits shown = roundToDigits(expandSingle(length), kTextDigits);
  double meters = 0;
  if (!shown.isZero()) {
    meters = decimalValue(shown.digits.data(), shown.count, shown.exponent - shown.count + 1);
    if (length < 0) {
      meters = -meters;
    }
  }
  return toSingle(meters + static_cast<double>(kPointOffset));
}

}  // namespace quorvel
