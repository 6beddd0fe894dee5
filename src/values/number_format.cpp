#include "values/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "values/decimal_digits.h"

namespace quorvel {

namespace {

constexpr int kTextDigits = 7;   // significant digits of the number text
constexpr int kPlainPlaces = 7;  // most digits the plain form has on either side of the point

// Infinities and NaN cannot be typed, but a product can overflow the single
// range; they get a short text of their own instead of digits.
std::string nonFiniteText(float value) {
  if (std::isnan(value)) {
    return " NaN";
  }
  return value < 0 ? "-Inf" : " Inf";
}

// "E+07", "E-45": the power of ten with at least two digits.
void appendExponent(std::string& out, int power) {
  out += 'E';
  out += power < 0 ? '-' : '+';
  const int magnitude = std::abs(power);
  if (magnitude < 10) {
    out += '0';
  }
  out += std::to_string(magnitude);
}

// The exponent form of the number text for a magnitude beyond the single
// range, which the digit expansion of a single cannot take: at most 7
// significant digits, trailing zeros dropped, "E+39".
std::string beyondSingleText(Extended value) {
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.6Le", fabsl(value));
  std::string text(digits);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const int power = std::atoi(text.c_str() + e + 1);
  while (mantissa.back() == '0') {
    mantissa.pop_back();
  }
  if (mantissa.back() == '.') {
    mantissa.pop_back();
  }
  std::string out = (value < 0 ? "-" : " ") + mantissa;
  appendExponent(out, power);
  return out;
}

// Whether an extended value stores as an infinity although it is finite.
bool beyondSingle(Extended value) { return std::isfinite(value) && !std::isfinite(toSingle(value)); }

// Digits of `value` from 10^high down to 10^low, both included.
void appendDigits(std::string& out, const DecimalDigits& value, int high, int low) {
  for (int power = high; power >= low; --power) {
    out += value.digitAt(power);
  }
}

struct MaskShape {
  int integerPositions = 0;  // I
  int places = 0;            // F
};

MaskShape shapeOf(std::string_view mask) {
  MaskShape shape;
  const std::size_t point = mask.find('.');
  shape.integerPositions = static_cast<int>(point == std::string_view::npos ? mask.size() : point);
  shape.places = point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
  return shape;
}

// The point and the decimal places, when the mask has any.
void appendPlaces(std::string& out, const DecimalDigits& value, int places) {
  if (places > 0) {
    out += '.';
    appendDigits(out, value, -1, -places);
  }
}

// The number in the mask's positions, right-aligned; below 1 a zero stands
// before the point when there is room for it.
std::string fittingText(MaskShape shape, const DecimalDigits& rounded, bool negative) {
  const int iPos = shape.integerPositions;
  const int s = negative ? 1 : 0;
  const int k = rounded.integerDigits();
  const bool leadingZero = k == 0 && k + s < iPos;
  std::string out(static_cast<std::size_t>(iPos - k - s - (leadingZero ? 1 : 0)), ' ');
  if (negative) {
    out += '-';
  }
  if (leadingZero) {
    out += '0';
  } else {
    appendDigits(out, rounded, k - 1, 0);
  }
  appendPlaces(out, rounded, shape.places);
  return out;
}

// A few digits too wide: the whole number, wider than the mask (after the
// '%' that marks it).
std::string widenedText(MaskShape shape, const DecimalDigits& rounded, bool negative) {
  std::string out;
  if (negative) {
    out += '-';
  }
  appendDigits(out, rounded, rounded.integerDigits() - 1, 0);
  appendPlaces(out, rounded, shape.places);
  return out;
}

// Far too wide: an exponent layout of the mask, one integer position given
// to the sign.
std::string exponentText(MaskShape shape, const DecimalDigits& expanded, bool negative) {
  const int j = shape.integerPositions - 1;
  const int places = shape.places;
  const DecimalDigits sig = roundToDigits(expanded, j + places);
  std::string out(1, negative ? '-' : ' ');
  // Read the digits as j integer digits and the places, times 10^x.
  const int x = sig.integerDigits() - j;
  appendDigits(out, sig, sig.exponent, sig.exponent - j + 1);
  if (places > 0) {
    out += '.';
    appendDigits(out, sig, sig.exponent - j, sig.exponent - j - places + 1);
  }
  appendExponent(out, x);
  return out;
}

}  // namespace

std::string numberText(float value) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  std::string out(1, value < 0 ? '-' : ' ');
  const DecimalDigits d = roundToDigits(expandSingle(value), kTextDigits);
  if (d.isZero()) {
    return " 0";
  }
  const int n = d.count;
  const int first = d.exponent;    // power of ten of the first digit
  const int last = first - n + 1;  // power of ten of the last digit
  if (last >= -kPlainPlaces && first < kPlainPlaces) {
    // Plain form; below 1 there is no zero before the point.
    if (first >= 0) {
      appendDigits(out, d, first, 0);
    }
    if (last < 0) {
      out += '.';
      appendDigits(out, d, -1, last);
    }
    return out;
  }
  out += d.digits[0];
  if (n > 1) {
    out += '.';
    out.append(d.digits.data() + 1, static_cast<std::size_t>(n - 1));
  }
  appendExponent(out, first);
  return out;
}

std::string maskedText(std::string_view mask, float value) {
  if (!std::isfinite(value)) {
    return "%" + nonFiniteText(value);
  }
  const MaskShape shape = shapeOf(mask);
  const bool negative = value < 0;  // -0 is not negative
  const int s = negative ? 1 : 0;
  const DecimalDigits expanded = expandSingle(value);
  const DecimalDigits rounded = roundToPlaces(expanded, shape.places);
  const int excess = rounded.integerDigits() + s - shape.integerPositions;
  if (excess <= 0) {
    return fittingText(shape, rounded, negative);
  }
  if (excess <= 4) {
    return "%" + widenedText(shape, rounded, negative);
  }
  return "%" + exponentText(shape, expanded, negative);
}

std::string numberText(Extended value) {
  return beyondSingle(value) ? beyondSingleText(value) : numberText(toSingle(value));
}

std::string maskedText(std::string_view mask, Extended value) {
  return beyondSingle(value) ? "%" + beyondSingleText(value) : maskedText(mask, toSingle(value));
}

}  // namespace quorvel
