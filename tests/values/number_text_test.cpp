/*
 * Pins the exact strings that doubles turn into, mostly through tables of value, digit count and
 * expected text walked in a loop. Two tests also append to a string that already holds text, and
 * one parses the output back to prove that no precision was lost.
 */
#include "values/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The text of a double for files (the shortest that reads back), for
// people (figures that fit their column) and for pictures (fixed, trimmed).

namespace quorvel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct TextCase {
  double value;
  std::string text;
};

// The shorter spelling wins: 1E8 takes 5 characters as "1e+08" against 9 in plain digits, while
// 1200 stays plain. Negative zero loses its sign.
TEST(Shortest, WritesTheFewestDigitsInThePlainerForm) {
  const std::vector<TextCase> cases = {
      {28.1, "28.1"},       {-0.3048, "-0.3048"}, {1E-05, "1e-05"}, {1200, "1200"}, {1E8, "1e+08"},
      {1234567, "1234567"}, {0.0, "0"},           {-0.0, "0"},      {kNaN, "nan"},  {-kInfinity, "-inf"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(shortest(value), text) << text;
  }
}

TEST(Shortest, ReadsBackAsTheSameDouble) {
  for (const double value : {0.1, 1.0 / 3, -2.5e-300, 6.02214076e23, std::nextafter(1.0, 2.0)}) {
    const std::string text = shortest(value);
    // from_chars leaves this at 0 when it fails, and no listed value is 0, so unreadable text
    // fails the comparison too.
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
  }
}

struct FigureCase {
  double value;
  // Decimal places in the fixed tests, but significant digits in the AppendSignificant test.
  int decimals;
  std::string text;
};

TEST(FixedOrExponent, KeepsFixedDecimalsWhileTheFigureFitsItsColumn) {
  // The switch falls between 12 and 13 characters: "123456789.00" stays fixed, while 1234567890.00
  // would need 13 and turns into an exponent.
  const std::vector<FigureCase> cases = {
      {12.345, 2, "12.35"},
      {-0.5, 3, "-0.500"},
      {0, 2, "0.00"},
      {123456789.0, 2, "123456789.00"},
      {1234567890.0, 2, "1.2346e+09"},
      {1.2345678e38, 2, "1.2346e+38"},
      {1e308, 2, "1.0000e+308"},
      {kNaN, 2, "nan"},
  };
  for (const auto& [value, decimals, text] : cases) {
    EXPECT_EQ(fixedOrExponent(value, decimals), text) << text;
    EXPECT_LE(fixedOrExponent(value, decimals).size(), static_cast<std::size_t>(kFigureWidth)) << text;
  }
}

TEST(FixedOrExponent, AppendsAfterWhatIsThereAndCountsWhatItAppended) {
  std::string text = "x = ";
  // The count is the 10 characters of "1.2346e+09", without the 4 already there.
  EXPECT_EQ(appendFixedOrExponent(text, 1234567890.0, 2), 10U);
  EXPECT_EQ(text, "x = 1.2346e+09");
}

TEST(AppendSignificant, WritesAsPrintfsGWould) {
  const std::vector<FigureCase> cases = {
      {0.1, 9, "0.1"}, {-29.7, 9, "-29.7"}, {1.23456789e20, 9, "1.23456789e+20"}, {kNaN, 9, "nan"}, {2.5, 1, "2"},
  };
  for (const auto& [value, digits, text] : cases) {
    std::string written = "[";
    appendSignificant(written, value, digits);
    EXPECT_EQ(written, "[" + text) << text;
  }
}

TEST(FixedText, DropsTheZerosThatEndItAndNeverWritesMinusZero) {
  // Rounding comes before the sign is settled: -0.001 at 2 places becomes zero and loses its
  // minus. With 0 places, 100 keeps its zeros because they stand before the point.
  const std::vector<FigureCase> cases = {
      {1.5, 2, "1.5"}, {2.0, 2, "2"}, {-0.001, 2, "0"}, {-1.256, 2, "-1.26"}, {100, 0, "100"}, {0.125, 3, "0.125"},
  };
  for (const auto& [value, places, text] : cases) {
    EXPECT_EQ(fixedText(value, places), text) << text;
  }
}

TEST(Formatted, WritesATextLongerThanItsFirstRoom) {
  const std::string wide(600, 'w');
  EXPECT_EQ(formatted("%s %d", wide.c_str(), 7), wide + " 7");
  EXPECT_EQ(formatted("%+.1f%%", 12.34), "+12.3%");
}

}  // namespace
}  // namespace quorvel
