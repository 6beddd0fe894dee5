/*
 * Holds the line model to exact numbers: the default conductor table slot by slot, the labels and
 * factors of the two units, the rounding of the constants and the bounds of the table.
 */
#include "model/line_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

TEST(LineModel, DefaultsMatchTheStandardPole) {
  LineModel line;
  line.loadDefaults();
  struct Expected {
    int slot;
    float phaseDeg, amps, armM, heightM;
  };
  const Expected expected[] = {
      {1, 120, 0, -2.438F, 21.336F},  {2, 0, 0, -2.438F, 17.526F}, {3, 240, 0, -2.438F, 13.716F},
      {4, 240, 0, 2.438F, 21.336F},   {5, 0, 0, 2.438F, 17.526F},  {6, 120, 0, 2.438F, 13.716F},
      {7, 120, 35, -1.0668F, 9.144F}, {8, 0, 0, 1.0668F, 9.144F},  {9, 240, 0, 1.0668F, 7.772F},
      {10, 120, 0, 0.61F, 6.096F},    {11, 0, 0, 0, -0.61F},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.slot);
    // Compared exactly, without a tolerance: the defaults must be the very singles these literals
    // give.
    EXPECT_EQ(line.table[e.slot].phaseDeg, e.phaseDeg);
    EXPECT_EQ(line.table[e.slot].amps, e.amps);
    EXPECT_EQ(line.table[e.slot].armM, e.armM);
    EXPECT_EQ(line.table[e.slot].heightM, e.heightM);
  }
}

// Whether a single is the one nearest to an exact value: neither of its
// neighbours is closer.
bool isNearestSingle(float single, long double exact) {
  // The long double operand keeps the subtraction from being rounded to a single, which would hide
  // differences smaller than one step.
  const long double distance = std::fabs(single - exact);
  // For a positive single, stepping towards its double gives the next one up and towards 0 the
  // next one down. An equal distance passes.
  return distance <= std::fabs(std::nextafter(single, 2 * single) - exact) &&
         distance <= std::fabs(std::nextafter(single, 0.0F) - exact);
}

TEST(LineModel, TheConstantsAreTheSinglesNearestTheirExactValues) {
  EXPECT_TRUE(isNearestSingle(kPeakFactor, std::sqrt(2.0L)));
  EXPECT_TRUE(isNearestSingle(kDegToRad, 3.14159265358979323846264338327950288L / 180));
  EXPECT_TRUE(isNearestSingle(kFeetToMeters, 0.3048L));
  // A wrong neighbour is told apart.
  EXPECT_FALSE(isNearestSingle(std::nextafter(kPeakFactor, 2.0F), std::sqrt(2.0L)));
}

TEST(LineModel, StartsInMeters) {
  LineModel line;
  line.loadDefaults();
  EXPECT_EQ(unitLabel(line.unit), "meters");
  EXPECT_EQ(unitFactor(line.unit), 1.0F);
  EXPECT_EQ(line.unit, Unit::Meters);
}

TEST(Unit, FeetAndMetersAreTheTwoStates) {
  EXPECT_EQ(unitLabel(Unit::Feet), "feet");
  EXPECT_EQ(unitFactor(Unit::Feet), 3.2808F);
  EXPECT_NE(Unit::Feet, Unit::Meters);
  // 3.2808 * 0.3048 is about 0.999988, so a length taken to feet and back shrinks by some 12 parts
  // in a million.
  EXPECT_FLOAT_EQ(unitFactor(Unit::Feet) * kFeetToMeters, 0.99998788F) << "not exact inverses";
}

TEST(ConductorTable, SlotsAreNumberedFromOne) {
  ConductorTable table;
  table[1].amps = 5;
  table[11].amps = 7;
  EXPECT_EQ(table[1].amps, 5);
  EXPECT_EQ(table[11].amps, 7);
  // Slot 11 is the last; the next one throws and does not read past the table.
  EXPECT_THROW((void)table[12], std::out_of_range);
}

}  // namespace
}  // namespace quorvel
