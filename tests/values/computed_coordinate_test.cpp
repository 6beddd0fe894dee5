#include "values/computed_coordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "values/length_reply.h"
#include "values/numeric_value.h"

namespace quorvel {
namespace {

// The value's text with `digits` significant digits, read back.
double throughText(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return std::strtod(text, nullptr);
}

// The coordinate the dialogue stores for a typed 12-digit text.
float typedCoordinate(double value, Unit unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.12g%c", value, unit == Unit::Feet ? 'f' : 'm');
  Unit shown = Unit::Meters;
  return coordinateFrom(lengthReplyText(text, shown));
}

// Profile-like values, values near the ends of the single range and near
// halfway cases of the decimal rounding, and random ones of every size.
std::vector<double> testValues() {
  std::vector<double> values{0,       -0.0,   1E-05, -29.7, 30,      0.1 * 3,  1E-300, 3.4E38,    -3.4E38,
                             1.5E-45, 2.5E-8, 0.125, 2.675, 1234567, 16777217, 0.5E-7, 999999.95, 12.3456785};
  for (int i = 0; i <= 2000; ++i) {
    values.push_back(-50 + i * 0.05);
    values.push_back(-164 + i * 0.17);
  }
  std::mt19937_64 random(22);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> power(-40, 37);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(mantissa(random) * std::pow(10.0, power(random)));
  }
  return values;
}

TEST(ComputedCoordinate, RoundsToDigitsAsTheTextReadBackDoes) {
  for (const double value : testValues()) {
    for (const int digits : {1, 7, 9, 12, 17}) {
      ASSERT_EQ(roundedToDigits(value, digits), throughText(value, digits)) << value << " to " << digits;
    }
  }
}

TEST(ComputedCoordinate, IsTheCoordinateOfTheTypedReply) {
  for (const double value : testValues()) {
    if (std::fabs(value) > 1E38) {
      continue;
    }
    const double typed = roundedToDigits(value, 12);
    for (const Unit unit : {Unit::Meters, Unit::Feet}) {
      ASSERT_EQ(coordinateOfValue(typed, unit), typedCoordinate(value, unit)) << value;
    }
  }
}

}  // namespace
}  // namespace quorvel
