/*
 * Breaks a single into decimal digits and a power of ten, and rounds that form in decimal.
 * expandSingle takes the digits from printed text; roundToPlaces turns a number of decimal places
 * into a digit count and leaves the rounding to roundToDigits. The first digit stands for the
 * power given by the exponent, and trailing zeros are dropped.
 */
#include "console/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  // Widening to double is exact, and "%.15e" prints the exact binary value
  // correctly rounded to 16 significant digits: "d.ddddddddddddddde+XX".
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.15e", std::fabs(static_cast<double>(value)));
  // Infinity and NaN print as short words, so they return the same empty result as zero.
  if (length < 20) {
    return result;
  }
  result.digits[0] = text[0];
  for (int i = 1; i < DecimalDigits::kMaxDigits; ++i) {
    result.digits[static_cast<unsigned>(i)] = text[i + 1];
  }
  result.count = DecimalDigits::kMaxDigits;
  // The e sits at index 17, so the signed exponent starts at 18.
  result.exponent = std::atoi(text + 18);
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
  // The first dropped digit alone decides, and a half rounds away from zero. keep is below count
  // here, so that digit exists.
  const bool roundUp = value.digits[static_cast<unsigned>(keep)] >= '5';
  result.count = keep;
  if (roundUp) {
    // The carry runs left through the nines: 1296 kept to 3 digits becomes 130, stored as 13. With
    // 996 kept to 2 it runs off the front, leaving a single 1 and an exponent one higher.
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
  // exponent + 1 digits stand before the point: 12.375 to 2 places keeps 4 digits and gives 12.38.
  // The count can reach 0, where 0.0625 to 1 place still rounds up to 0.1.
  return roundToDigits(value, value.exponent + 1 + places);
}

}  // namespace quorvel
