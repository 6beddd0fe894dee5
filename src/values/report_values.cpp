#include "values/report_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "values/number_format.h"
#include "values/numeric_value.h"

namespace quorvel {

namespace {

constexpr Extended kSmallestShort = -32768;
constexpr Extended kLargestShort = 32767;
constexpr float kTenthsPerRadian = 572.957F;

bool fitsShort(Extended whole) { return whole >= kSmallestShort && whole <= kLargestShort; }

// The exponent form of the number text for a magnitude beyond the single
// range: at most 7 significant digits, trailing zeros dropped, "E+39".
std::string largeNumberText(Extended value) {
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.6Le", fabsl(value));
  std::string text(digits);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int exponent = std::atoi(text.c_str() + e + 1);
  while (mantissa.back() == '0') {
    mantissa.pop_back();
  }
  if (mantissa.back() == '.') {
    mantissa.pop_back();
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return (value < 0 ? "-" : " ") + mantissa + tail;
}

}  // namespace

// rintl rounds by the current mode, which is always the default one here:
// to nearest, ties to even. nearbyintl gives the same at several times the cost.
Extended roundWhole(Extended value) { return rintl(value); }

float hundredths(Extended value) {
  const Extended hundreds = roundWhole(value * 100);
  if (fitsShort(hundreds)) {
    return toSingle(hundreds / 100);
  }
  return toSingle(roundWhole(value));
}

float microtesla(float meanMilligauss) {
  const Extended hundreds = roundWhole(ext(meanMilligauss) * 100);
  if (fitsShort(hundreds)) {
    return toSingle(hundreds / 1000);
  }
  return toSingle(roundWhole(ext(meanMilligauss) / 10));
}

std::optional<float> dipoleDegrees(float x, float y) {
  if (x == 0 && y == 0) {
    return std::nullopt;
  }
  const Extended radians = x == 0 ? copysignl(std::numbers::pi_v<Extended> / 2, ext(y)) : atanl(ext(y) / ext(x));
  float dipole = toSingle(roundWhole(radians * ext(kTenthsPerRadian)) / 10);
  if (x >= 0 && y < 0) {
    dipole = toSingle(360 + ext(dipole));
  }
  if (x < 0) {
    dipole = toSingle(180 + ext(dipole));
  }
  dipole = toSingle(ext(dipole) + 90);
  if (dipole > 360) {
    dipole = toSingle(ext(dipole) - 360);
  }
  return toSingle(roundWhole(ext(dipole) * 10) / 10);
}

std::string coordinateText(Extended displayValue) {
  const float shown = hundredths(displayValue);
  if (std::isfinite(shown)) {
    return numberText(shown);
  }
  return largeNumberText(roundWhole(displayValue));
}

std::string meanText(float value) {
  std::string text = numberText(value);
  text.erase(0, text.find_first_not_of(' '));
  if (numericValue(text) < 1) {
    text = "0" + text;
  }
  return text;
}

}  // namespace quorvel
