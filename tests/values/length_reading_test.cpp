#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "values/plain_value.h"

// A length of the command line or of a pole file as the pole stores it: in
// meters and feet exactly as the interactive length entry stores a reply, in
// cm, mm and in converted exactly and rounded once.

namespace quorvel {
namespace {

struct StoredCase {
  std::string text;
  std::optional<float> meters;  // nothing: refused
};

class StoredLength : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredLength, IsTheSingleOfItsMeters) {
  const StoredCase& c = GetParam();
  EXPECT_EQ(lengthMeters(c.text), c.meters) << c.text;
  EXPECT_EQ(lengthRefusal(c.text).has_value(), !c.meters.has_value()) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Units, StoredLength,
                         ::testing::Values(
                             // The interactive entry's units: the reply's digits, feet through the
                             // single 0.3048.
                             StoredCase{"24.38", 24.38F}, StoredCase{"24.38m", 24.38F}, StoredCase{" 24.38 M ", 24.38F},
                             StoredCase{"80f", 0x1.8624dep+4F}, StoredCase{"80ft", 0x1.8624dep+4F},
                             StoredCase{"80FT", 0x1.8624dep+4F}, StoredCase{"80 Ft", 0x1.8624dep+4F},
                             StoredCase{"1.2345678", 1.234568F},
                             // The others, exact and rounded once.
                             StoredCase{"300cm", 3.0F}, StoredCase{"3000mm", 3.0F}, StoredCase{"36in", 0.9144F},
                             StoredCase{"36 IN", 0.9144F}, StoredCase{"-2.5cm", -0.025F}, StoredCase{"1.5E2mm", 0.15F},
                             StoredCase{"1D1cm", 0.1F}, StoredCase{"0.1mm", 0.0001F}, StoredCase{"3.4e38cm", 3.4e36F},
                             // Refused.
                             StoredCase{"3yd", std::nullopt}, StoredCase{"12.5 feet", std::nullopt},
                             StoredCase{"cm", std::nullopt}, StoredCase{"3mmin", std::nullopt},
                             StoredCase{"3e", std::nullopt}, StoredCase{"1e39cm", std::nullopt},
                             StoredCase{"1,5m", std::nullopt}));

TEST(StoredLength, SaysWhyItIsRefused) {
  EXPECT_EQ(lengthRefusal("3yd"), kNotALength);
  EXPECT_EQ(lengthRefusal("1e39mm"), "is beyond the single-precision range");
  EXPECT_EQ(lengthRefusal("36in"), std::nullopt);
}

// A point's coordinate in cm, mm or in is the one its meters give, typed as
// the coordinate dialogue reads them: the same single plus 1E-05.
struct CoordinateCase {
  std::string text;
  std::string sameAs;
};

class TypedCoordinate : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(TypedCoordinate, IsTheCoordinateOfTheSameLength) {
  const std::optional<float> point = coordinate(GetParam().text);
  ASSERT_TRUE(point.has_value()) << GetParam().text;
  EXPECT_EQ(point, coordinate(GetParam().sameAs)) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Units, TypedCoordinate,
                         ::testing::Values(CoordinateCase{"300cm", "3"}, CoordinateCase{"-1500mm", "-1.5"},
                                           CoordinateCase{"36in", "0.9144"}, CoordinateCase{"3ft", "3f"},
                                           CoordinateCase{"0cm", "0"}, CoordinateCase{"6FT", "6f"}));

struct TypedCase {
  std::string text;
  double value;
  LengthUnit unit;
};

class TypedLengthOf : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedLengthOf, KeepsTheNumberAndTheUnitAsTyped) {
  const std::optional<TypedLength> typed = typedLengthOf(GetParam().text);
  ASSERT_TRUE(typed.has_value()) << GetParam().text;
  EXPECT_EQ(typed->value, GetParam().value);
  EXPECT_EQ(typed->unit, GetParam().unit);
}

INSTANTIATE_TEST_SUITE_P(
    Units, TypedLengthOf,
    ::testing::Values(TypedCase{"80", 80, LengthUnit::Meters}, TypedCase{"80m", 80, LengthUnit::Meters},
                      TypedCase{"80f", 80, LengthUnit::Feet}, TypedCase{"80ft", 80, LengthUnit::Feet},
                      TypedCase{"-25cm", -25, LengthUnit::Centimeters},
                      TypedCase{"28.1MM", 28.1, LengthUnit::Millimeters}, TypedCase{"36in", 36, LengthUnit::Inches}));

}  // namespace
}  // namespace quorvel
