/*
 * Holds numberText and maskedText against the independent checker for large numbers of random
 * singles, then tests the checker itself on texts with known mistakes. Each property draws a
 * value, formats it and expects an empty problem string, so a failure shows the broken rule next
 * to the value and its text. The checker accepts anything within half a unit, so for an exact tie
 * it allows both neighbours; the direction of ties is settled by the tables of fixed examples, not
 * here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "values/number_form_check.h"
#include "values/number_format.h"

namespace quorvel {
namespace {

using numbercheck::maskedTextProblem;
using numbercheck::numberTextProblem;

// Both mask properties send every drawn value through all of these; the checker needs a point in
// the mask, because it takes both widths from its position.
constexpr const char* kMasks[] = {"##.##", "###.##", "####.##", "#########.###"};

// Random bit patterns cover every binade alike, denormals included.
float randomFiniteSingle(std::mt19937& random) {
  // Infinities and NaNs are drawn again; they make up only 1 in 256 patterns, so the loop ends
  // quickly. The cast to 32 bits is needed because the generator's result type may be wider, and
  // bit_cast demands equal sizes.
  for (;;) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(value)) {
      return value;
    }
  }
}

TEST(NumberProperty, EveryRandomSingleReadsBackWithinHalfAUnitInTheFormForItsRange) {
  // The fixed seed makes the standard generator repeat the same values on every run, so a failure
  // can be reproduced.
  std::mt19937 random(20261222);
  for (int i = 0; i < 100000; ++i) {
    const float value = randomFiniteSingle(random);
    const std::string text = numberText(value);
    // Hexfloat prints the exact single, which a rounded decimal could not identify.
    ASSERT_EQ(numberTextProblem(value, text), "") << "value " << std::hexfloat << value << " gave \"" << text << '"';
  }
}

// Magnitudes from .005 to 1000000 span only about 28 of the 254 normal binades, so these draws
// mainly reach the zero and exponent layouts.
TEST(NumberProperty, EveryRandomSingleFitsOrOverflowsEachMaskAsItsWidthRequires) {
  std::mt19937 random(7);
  for (int i = 0; i < 30000; ++i) {
    const float value = randomFiniteSingle(random);
    for (const char* mask : kMasks) {
      const std::string text = maskedText(mask, value);
      ASSERT_EQ(maskedTextProblem(mask, value, text), "")
          << "value " << std::hexfloat << value << " through " << mask << " gave \"" << text << '"';
    }
  }
}

// Random singles of the sizes the screens show most, where the masks fit.
TEST(NumberProperty, EveryEverydaySingleFitsOrOverflowsEachMaskAsItsWidthRequires) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> spread(-20000.0F, 20000.0F);
  for (int i = 0; i < 30000; ++i) {
    // The divisor cycles through the powers of two from 1 to 32768, spreading magnitudes from
    // 20000 down to fractions. With at most five digits and a sign, no value is more than four
    // positions too wide even for "##.##", so the exponent layout never arises here.
    const float value = spread(random) / static_cast<float>(1 << (i % 16));
    for (const char* mask : kMasks) {
      const std::string text = maskedText(mask, value);
      ASSERT_EQ(maskedTextProblem(mask, value, text), "")
          << "value " << std::hexfloat << value << " through " << mask << " gave \"" << text << '"';
    }
    ASSERT_EQ(numberTextProblem(value, numberText(value)), "") << std::hexfloat << value;
  }
}

// The checker itself must refuse what the rules forbid, or the properties
// above prove nothing.
TEST(NumberFormCheck, RefusesTextsTheRulesForbid) {
  // Each text breaks a rule for its value; only the presence of a problem is asserted, so the
  // wording of the messages can change freely.
  EXPECT_NE(numberTextProblem(0.5F, " 0.5"), "");
  EXPECT_NE(numberTextProblem(0.5F, " .50"), "");
  EXPECT_NE(numberTextProblem(0.5F, "-.5"), "");
  EXPECT_NE(numberTextProblem(0.5F, " .6"), "");
  EXPECT_NE(numberTextProblem(12345678.0F, " 12345680"), "");
  EXPECT_NE(numberTextProblem(1234567.0F, " 1.234567E+06"), "");
  EXPECT_NE(numberTextProblem(0.017453292F, " .01745329"), "");
  EXPECT_NE(numberTextProblem(12345678.0F, " 1.234568E+7"), "");
  EXPECT_NE(maskedTextProblem("###.##", 0.5F, " 0.50"), "");
  EXPECT_NE(maskedTextProblem("###.##", 0.5F, "   .50"), "");
  EXPECT_NE(maskedTextProblem("###.##", 0.5F, "  0.60"), "");
  EXPECT_NE(maskedTextProblem("###.##", -0.004F, "  0.00"), "");
  EXPECT_NE(maskedTextProblem("##.##", 99.999F, "100.00"), "");
  EXPECT_NE(maskedTextProblem("##.##", 1234567.0F, "%1234567.00"), "");
  EXPECT_NE(maskedTextProblem("##.##", 1234.0F, "% 1.23E+03"), "");
  // Half a unit of the last shown digit is 5000 here: 1240000 is 5433 away from the value and must
  // be refused, while 1230000 is 4567 away and must pass.
  EXPECT_NE(maskedTextProblem("##.##", 1234567.0F, "% 1.24E+06"), "");
  // These two correct texts show that the checker does not simply refuse everything.
  EXPECT_EQ(maskedTextProblem("##.##", 1234567.0F, "% 1.23E+06"), "");
  EXPECT_EQ(numberTextProblem(0.017453292F, " 1.745329E-02"), "");
}

}  // namespace
}  // namespace quorvel
