/*
 * Checks the decimal digits of single-precision numbers in two stages: expandSingle turns a float
 * into up to sixteen digits, and roundToDigits and roundToPlaces shorten such digits. A value is
 * its digits with the point after the first one, times ten to the exponent. The rounding tests
 * build their input with make, so they do not depend on the expansion.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "values/decimal_digits.h"

namespace quorvel {
namespace {

std::string digitsOf(const DecimalDigits& d) { return std::string(d.digits.data(), static_cast<std::size_t>(d.count)); }

// For example, digits 125 with exponent -1 are 1.25 times 10 to the -1, or 0.125.
DecimalDigits make(const std::string& digits, int exponent) {
  DecimalDigits d;
  digits.copy(d.digits.data(), digits.size());
  d.count = static_cast<int>(digits.size());
  d.exponent = exponent;
  return d;
}

TEST(DecimalDigits, ExpansionIsTheStoredValueToSixteenDigits) {
  const DecimalDigits d = expandSingle(2.675F);  // stored 2.6749999523162841796875
  EXPECT_EQ(digitsOf(d), "2674999952316284");
  EXPECT_EQ(d.exponent, 0);
  EXPECT_EQ(digitsOf(expandSingle(-0.125F)), "125");
  EXPECT_EQ(expandSingle(-0.125F).exponent, -1);
  EXPECT_TRUE(expandSingle(-0.0F).isZero());
}

// The sixteen digits are those of a correctly rounded "%.15e" for any single.
TEST(DecimalDigits, ExpansionAgreesWithTheCLibraryForRandomSingles) {
  std::mt19937 random(3);
  for (int i = 0; i < 100000; ++i) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(value) || value == 0) {
      continue;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.15e", std::fabs(static_cast<double>(value)));
    // The first digit is at index 0, the other fifteen at 2 to 16, the e at 17 and the signed
    // exponent from 18 on.
    std::string digits = std::string(1, text[0]) + std::string(text + 2, 15);
    // The expansion keeps no trailing zeros. A nonzero value has a nonzero first digit, so the
    // loop stops there at the latest.
    while (digits.back() == '0') {
      digits.pop_back();
    }
    const DecimalDigits d = expandSingle(value);
    ASSERT_EQ(digitsOf(d), digits) << text;
    ASSERT_EQ(d.exponent, std::atoi(text + 18)) << text;
  }
}

TEST(DecimalDigits, RoundsHalfAwayFromZeroOnTheNextDigitOnly) {
  EXPECT_EQ(digitsOf(roundToDigits(make("12345675", 7), 7)), "1234568");
  // The eighth digit is 4, so the nines after it do not count.
  EXPECT_EQ(digitsOf(roundToDigits(make("123456749999", 7), 7)), "1234567");
  EXPECT_EQ(digitsOf(roundToDigits(make("12500001", 0), 2)), "13");
}

TEST(DecimalDigits, CarriesThroughEveryDigitToTheNextPower) {
  // Seven nines followed by a 7 round up to a single 1, one power higher: exponent 10 becomes 11.
  const DecimalDigits d = roundToDigits(make("99999997952", 10), 7);
  EXPECT_EQ(digitsOf(d), "1");
  EXPECT_EQ(d.exponent, 11);
}

TEST(DecimalDigits, RoundsToPlacesLeftOfTheFirstDigit) {
  // .005 at two places: one unit of the hundredths; .004999 rounds to zero.
  const DecimalDigits up = roundToPlaces(make("5", -3), 2);
  EXPECT_EQ(digitsOf(up), "1");
  EXPECT_EQ(up.exponent, -2);
  EXPECT_TRUE(roundToPlaces(make("4999", -3), 2).isZero());
  // This is 0.00009: its third decimal place is 0, so it rounds to zero despite the 9.
  EXPECT_TRUE(roundToPlaces(make("9", -5), 2).isZero());
}

TEST(DecimalDigits, DropsTrailingZerosAfterRounding) {
  const DecimalDigits d = roundToPlaces(make("2999", 0), 2);  // 2.999 -> 3.00
  EXPECT_EQ(digitsOf(d), "3");
  EXPECT_EQ(d.integerDigits(), 1);
  // The zeros of 3.00 are not stored, yet the tenths still read as 0.
  EXPECT_EQ(d.digitAt(-1), '0');
}

}  // namespace
}  // namespace quorvel
