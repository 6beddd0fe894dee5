/*
 * Checks how typed lengths become meters and how unit symbols map to units and back. Each table
 * row runs as its own parameterized test, comparing either the length in meters or the refusal,
 * while a separate test covers the symbol lookup on its own.
 */
#include "values/length_units.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

struct LengthCase {
  std::string text;
  // Applies only when the text names no unit: "12.5" with Feet is 12.5 * 0.3048 = 3.81 m, but
  // "300cm" with Feet is still 3 m.
  LengthUnit unstated;
  std::optional<double> meters;  // nothing: refused
};

class TypedLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(TypedLengthTest, ReadsTheNumberInItsUnit) {
  const LengthCase& c = GetParam();
  const std::optional<TypedLength> length = typedLength(c.text, c.unstated);
  // Stops the test on a mismatch, so below, a present length guarantees that c.meters holds a
  // value to dereference.
  ASSERT_EQ(length.has_value(), c.meters.has_value()) << c.text;
  if (length) {
    EXPECT_DOUBLE_EQ(length->meters(), *c.meters) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedLengthTest,
    testing::Values(
        LengthCase{"12.5", LengthUnit::Meters, 12.5}, LengthCase{"12.5", LengthUnit::Feet, 3.81},
        LengthCase{"12.5ft", LengthUnit::Meters, 3.81}, LengthCase{"3f", LengthUnit::Meters, 0.9144},
        LengthCase{"3F", LengthUnit::Meters, 0.9144}, LengthCase{"28.1mm", LengthUnit::Meters, 0.0281},
        LengthCase{" 28.1 mm ", LengthUnit::Meters, 0.0281}, LengthCase{"300cm", LengthUnit::Feet, 3},
        LengthCase{"36in", LengthUnit::Meters, 0.9144}, LengthCase{"2m", LengthUnit::Inches, 2},
        LengthCase{"-1.5E2mm", LengthUnit::Meters, -0.15}, LengthCase{"1D3mm", LengthUnit::Meters, 1},
        LengthCase{"+4", LengthUnit::Millimeters, 0.004}, LengthCase{"", LengthUnit::Meters, std::nullopt},
        LengthCase{"mm", LengthUnit::Meters, std::nullopt}, LengthCase{"12.5 feet", LengthUnit::Meters, std::nullopt},
        LengthCase{"1e999", LengthUnit::Meters, std::nullopt}, LengthCase{"12mmm", LengthUnit::Meters, std::nullopt},
        LengthCase{"1,5", LengthUnit::Meters, std::nullopt}, LengthCase{"nan", LengthUnit::Meters, std::nullopt}));

TEST(LengthUnitNamed, KnowsEachSymbolInAnyCase) {
  EXPECT_EQ(lengthUnitNamed("MM"), LengthUnit::Millimeters);
  EXPECT_EQ(lengthUnitNamed("ft"), LengthUnit::Feet);
  EXPECT_EQ(lengthUnitNamed("f"), LengthUnit::Feet);
  EXPECT_EQ(lengthUnitNamed("In"), LengthUnit::Inches);
  EXPECT_EQ(lengthUnitNamed("km"), std::nullopt);
  // Round trip from unit to symbol and back. The units are listed by hand, so a new one is covered
  // only once added here.
  for (const LengthUnit unit :
       {LengthUnit::Meters, LengthUnit::Centimeters, LengthUnit::Millimeters, LengthUnit::Feet, LengthUnit::Inches}) {
    EXPECT_EQ(lengthUnitNamed(unitSymbol(unit)), unit);
  }
}

}  // namespace
}  // namespace quorvel
