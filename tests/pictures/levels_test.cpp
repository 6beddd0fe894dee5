#include "pictures/levels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvel::pictures {
namespace {

struct SpanCase {
  const char* name;
  std::vector<double> values;
  double lowest;   // the lowest level expected
  double highest;  // and the highest
};

class SpanningLevels : public ::testing::TestWithParam<SpanCase> {};

// The lowest default level is at or below every positive value, the last
// of the series that is; the highest at or below the highest value.
TEST_P(SpanningLevels, BeginAtOrBelowTheLowestValue) {
  const SpanCase& c = GetParam();
  const std::vector<double> levels = spanningLevels({}, c.values);
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front(), c.lowest);
  EXPECT_EQ(levels.back(), c.highest);
  for (double v : c.values) {
    if (v > 0) {
      EXPECT_LE(levels.front(), v);
    }
  }
  EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
}

INSTANTIATE_TEST_SUITE_P(Fields, SpanningLevels,
                         ::testing::Values(SpanCase{"MagneticMap", {3.7, 40, 799}, 2, 500},
                                           SpanCase{"ElectricMap", {0.037, 0.5, 12.2}, 0.02, 10},
                                           SpanCase{"LowestOnALevel", {1, 50}, 1, 50},
                                           SpanCase{"LowestJustBelowALevel", {0.999, 3}, 0.5, 2},
                                           SpanCase{"ZeroAndNaNAreNoField", {0, -1, 0.3, 7}, 0.2, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Levels given are kept as chooseLevels keeps them, below the data or not;
// without any field there is nothing to span.
TEST(SpanningLevels, KeepTheLevelsGivenAndNeedAField) {
  EXPECT_THAT(spanningLevels({50, 10, 10, -1}, {3, 700}), ::testing::ElementsAre(10, 50));
  EXPECT_THAT(spanningLevels({}, {0, 0}), ::testing::IsEmpty());
  // The terminal's map keeps the series within the data.
  EXPECT_EQ(chooseLevels({}, {3.7, 799}).front(), 5);
}

struct TextCase {
  double value;
  const char* text;
};

class ValueText : public ::testing::TestWithParam<TextCase> {};

// No value that is not zero reads "0": below a ten-thousandth the exponent
// form keeps three significant digits.
TEST_P(ValueText, KeepsTheDigitsTheValueNeeds) { EXPECT_EQ(valueText(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Values, ValueText,
                         ::testing::Values(TextCase{1000, "1000"}, TextCase{12.5, "12.5"}, TextCase{0.05, "0.05"},
                                           TextCase{0.0001, "0.0001"}, TextCase{0.000123, "0.000123"},
                                           TextCase{2e-5, "2e-5"}, TextCase{1e-7, "1e-7"}, TextCase{1.5e-7, "1.5e-7"},
                                           TextCase{3.14159e-9, "3.14e-9"}, TextCase{-3e-8, "-3e-8"},
                                           TextCase{1e-12, "1e-12"}, TextCase{0, "0"}));

// Grouped, the exponent form stays whole.
TEST(GroupedText, GroupsThousandsAndLeavesTheExponentForm) {
  EXPECT_EQ(groupedText(12500), "12,500");
  EXPECT_EQ(groupedText(-2000), "-2,000");
  EXPECT_EQ(groupedText(3e-7), "3e-7");
  EXPECT_EQ(groupedText(-1.5e-9), "-1.5e-9");
}

}  // namespace
}  // namespace quorvel::pictures
