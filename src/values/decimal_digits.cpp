#include "values/decimal_digits.h"

#include <charconv>
#include <cmath>

namespace quorvel {

namespace {

void dropTrailingZeros(DecimalDigits& value) {
  while (value.count > 0 && value.digits[static_cast<unsigned>(value.count - 1)] == '0') {
    --value.count;
  }
}

}  // namespace

DecimalDigits expandSingle(float value) {
  DecimalDigits result;
  if (value == 0.0F) {
    return result;
  }
  // Widening to double is exact, and the scientific form with 15 places is
  // the exact binary value correctly rounded to 16 significant digits:
  // "d.ddddddddddddddde+XX".
  char text[32];
  const auto printed =
      std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(value)), std::chars_format::scientific, 15);
  constexpr int kExponentSign = 18;  // after d, the point, 15 digits and 'e'
  if (printed.ec != std::errc{} || printed.ptr - text <= kExponentSign) {
    return result;
  }
  result.digits[0] = text[0];
  for (int i = 1; i < DecimalDigits::kMaxDigits; ++i) {
    result.digits[static_cast<unsigned>(i)] = text[i + 1];
  }
  result.count = DecimalDigits::kMaxDigits;
  const char* exponent = text + kExponentSign + (text[kExponentSign] == '+' ? 1 : 0);
  std::from_chars(exponent, printed.ptr, result.exponent);
  dropTrailingZeros(result);
  return result;
}

DecimalDigits roundToDigits(const DecimalDigits& value, int keep) {
  if (keep >= value.count) {
    return value;
  }
  DecimalDigits result = value;
  if (keep < 0) {
    return DecimalDigits{};
  }
  const bool roundUp = value.digits[static_cast<unsigned>(keep)] >= '5';
  result.count = keep;
  if (roundUp) {
    int i = keep - 1;
    while (i >= 0 && result.digits[static_cast<unsigned>(i)] == '9') {
      result.digits[static_cast<unsigned>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++result.digits[static_cast<unsigned>(i)];
    } else {
      // Every kept digit was 9 (or none was kept): one unit of the next power.
      result.digits[0] = '1';
      result.count = 1;
      result.exponent = value.exponent + 1;
      return result;
    }
  }
  dropTrailingZeros(result);
  return result.isZero() ? DecimalDigits{} : result;
}

DecimalDigits roundToPlaces(const DecimalDigits& value, int places) {
  if (value.isZero()) {
    return value;
  }
  return roundToDigits(value, value.exponent + 1 + places);
}

}  // namespace quorvel
