#include "values/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/test_names.h"

namespace quorvel {
namespace {

struct Reading {
  std::string text;
  double value;
};

void PrintTo(const Reading& reading, std::ostream* out) { *out << '"' << reading.text << '"'; }

class NumericValueReads : public ::testing::TestWithParam<Reading> {};

TEST_P(NumericValueReads, TheLongestDecimalBeginning) {
  const double value = numericValue(GetParam().text);
  EXPECT_EQ(value, GetParam().value) << std::hexfloat << value;
  EXPECT_FALSE(std::signbit(value) && value == 0) << "no negative zero";
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Decimal, NumericValueReads,
                         ::testing::Values(
                             // The examples of the length entry.
                             Reading{"80f", 80}, Reading{"24.38m", 24.38}, Reading{"1e3f", 1000}, Reading{" 12", 12},
                             Reading{"", 0}, Reading{"-5m", -5}, Reading{".5", 0.5}, Reading{"abc", 0},
                             Reading{"2e", 2},
                             // Blanks, tabs, line feeds and carriage returns anywhere.
                             Reading{"1 2", 12}, Reading{"\t1\n2\r3", 123}, Reading{"- 7", -7}, Reading{"1 e 3", 1000},
                             Reading{"1.5 E- 2", 0.015},
                             // Signs, points and the exponent letters.
                             Reading{"+7", 7}, Reading{"7.", 7}, Reading{"-.25", -0.25}, Reading{"2d3", 2000},
                             Reading{"2D-3", 0.002}, Reading{"2E+", 2}, Reading{"2e-", 2}, Reading{"2ex", 2},
                             Reading{"-0", 0},
                             // What ends the number.
                             Reading{"1.2.3", 1.2}, Reading{"5,3", 5}, Reading{"1e5e3", 1e5}, Reading{"1e5.5", 1e5},
                             Reading{"12x34", 12}, Reading{"80ft", 80}, Reading{"+-5", 0},
                             // No digit before the exponent reads as 0.
                             Reading{".", 0}, Reading{"-", 0}, Reading{"e5", 0}, Reading{".e5", 0}, Reading{"f", 0},
                             // Read exactly: correctly rounded however many digits are typed.
                             Reading{"0.1", 0.1}, Reading{"9007199254740993.0000000001", 9007199254740994.0},
                             Reading{"123456789012345678901234567890", 1.2345678901234568e29},
                             Reading{"0.000000000000000000000000000000000000000000000001", 1e-48},
                             // Beyond the double range.
                             Reading{"1e400", kInfinity}, Reading{"-1D400", -kInfinity}, Reading{"1e-400", 0}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.text); });

INSTANTIATE_TEST_SUITE_P(
    Radix, NumericValueReads,
    ::testing::Values(Reading{"&H1F", 31}, Reading{"&h1f", 31}, Reading{"&HFFFF", 65535}, Reading{"&O17", 15},
                      Reading{"&o17", 15}, Reading{"&17", 15}, Reading{"  &H10", 16},
                      // Reading stops at the first character that is not a digit of the base; no blanks skipped.
                      Reading{"&18", 1}, Reading{"&H1G", 1}, Reading{"&H 10", 0}, Reading{"&H", 0}, Reading{"&", 0},
                      Reading{"&X1", 0}, Reading{"&O8", 0},
                      // A sign before the "&" is a decimal reading that finds no digit.
                      Reading{"-&H10", 0},
                      // Whole numbers of any length, correctly rounded to double.
                      Reading{"&H20000000000001", 9007199254740992.0}, Reading{"&H20000000000003", 9007199254740996.0},
                      Reading{"&O1000000000000000000001", 9223372036854775808.0},
                      Reading{"&H" + std::string(300, 'F'), kInfinity}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.text); });

}  // namespace
}  // namespace quorvel
