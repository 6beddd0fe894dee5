/*
 * Checks the electric side of the slot table, from the typical values of a slot to a field at a
 * point. The tests follow the path of the data: defaultElectricTable gives the per-slot values,
 * electricConductors joins them with the position and phase in the line's table, and
 * PreparedElectricPole::prepare turns that list into a pole that can be asked for a field. Both
 * results of the last stage are variants, so the tests look at which alternative they hold before
 * using it.
 */
#include "engine/electric_slots.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/line_model.h"

namespace quorvel {
namespace {

struct DefaultCase {
  int slot;
  double kv;
  double diameterM;
  bool shielded;
};

class ElectricDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(ElectricDefaults, AreTheTypicalValues) {
  const ElectricSlot s = defaultElectricTable()[GetParam().slot];
  EXPECT_EQ(s.kvLineToLine, GetParam().kv);
  EXPECT_EQ(s.diameterM, GetParam().diameterM);
  EXPECT_EQ(s.shielded, GetParam().shielded);
  EXPECT_EQ(s.subconductors, 1);
}

// The cases take the ends of two runs of equal slots, 1 and 6 at 115 kV and 7 and 9 at 12.47 kV,
// then 10 and 11 on their own. Slots 2 to 5 and 8 are not compared here.
INSTANTIATE_TEST_SUITE_P(ElectricSlots, ElectricDefaults,
                         ::testing::Values(DefaultCase{1, 115, 0.0281, false}, DefaultCase{6, 115, 0.0281, false},
                                           DefaultCase{7, 12.47, 0.0183, false}, DefaultCase{9, 12.47, 0.0183, false},
                                           DefaultCase{10, 0, 0.0101, false}, DefaultCase{11, 0, 0, true}),
                         [](const auto& info) { return "Slot" + std::to_string(info.param.slot); });

// Every slot but the shielded cable, at X = -armM, with its own phase.
TEST(ElectricSlots, ConductorsOfThePoleStandAtMinusTheirArm) {
  LineModel line;
  line.loadDefaults();
  ElectricTable electric = defaultElectricTable();
  // Only slot 2 gets a bundle, so the two checks after the loop show that bundle values stay with
  // their own slot.
  electric[2].subconductors = 2;
  electric[2].bundleDiameterM = 0.4;
  const std::vector<ElectricConductor> conductors = electricConductors(line.table, electric);
  // Eleven slots less the shielded one, 11. Because the one left out is the last, index i holds
  // slot i + 1, which the loop relies on.
  ASSERT_EQ(conductors.size(), 10U);
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const ElectricConductor& c = conductors[i];
    const int slot = static_cast<int>(i) + 1;
    EXPECT_EQ(c.slot, slot);
    // Widening a float to double is exact, so equality is fair: an arm of -2.438F must come out as
    // the same float's +2.438.
    EXPECT_EQ(c.xM, -static_cast<double>(line.table[slot].armM)) << "slot " << slot;
    EXPECT_EQ(c.heightM, static_cast<double>(line.table[slot].heightM)) << "slot " << slot;
    EXPECT_EQ(c.phaseDeg, static_cast<double>(line.table[slot].phaseDeg)) << "slot " << slot;
    EXPECT_EQ(c.kvLineToLine, electric[slot].kvLineToLine) << "slot " << slot;
    EXPECT_EQ(c.diameterM, electric[slot].diameterM) << "slot " << slot;
  }
  EXPECT_EQ(conductors[1].subconductors, 2);
  EXPECT_EQ(conductors[1].bundleDiameterM, 0.4);
}

// The default pole with the default parameters gives a field, and the one
// point where a conductor stands is inside it.
TEST(ElectricSlots, TheDefaultPoleHasAField) {
  LineModel line;
  line.loadDefaults();
  const std::vector<ElectricConductor> conductors = electricConductors(line.table, defaultElectricTable());
  const ElectricPreparation prepared = PreparedElectricPole::prepare(conductors);
  const auto* pole = std::get_if<PreparedElectricPole>(&prepared);
  // The pointer refers into prepared, which must outlive it; the assertion ends the test before a
  // null pointer is used.
  ASSERT_NE(pole, nullptr);
  EXPECT_TRUE(std::holds_alternative<ElectricField>(pole->at(24.384, 1.8288)));
  const ElectricPointField atNeutral = pole->at(-line.table[kNeutralSlot].armM, line.table[kNeutralSlot].heightM);
  ASSERT_TRUE(std::holds_alternative<ElectricInsideConductor>(atNeutral));
  EXPECT_EQ(std::get<ElectricInsideConductor>(atNeutral).slot, kNeutralSlot);
}

}  // namespace
}  // namespace quorvel
