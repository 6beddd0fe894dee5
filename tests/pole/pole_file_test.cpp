/*
 * Checks how text becomes slot values in a ConductorTable, both through a whole stream and through
 * a single field. Each test starts from a fresh defaults() table, so an untouched field can be
 * compared with a second defaults() call. A refusal arrives as a PoleError whose full text is
 * compared: bare from setSlotField, prefixed with file, line and field from readPoleFile. The
 * balance of a group of phases is judged apart from both, by phaseRefusal over the finished table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "default_table.h"
#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_error.h"

// The pole file read on its own, as any program may read it: the table it
// leaves, and the one-line refusal that names the file and the line.

namespace quorvel {
namespace {

using testing::defaults;

TEST(PoleFile, SetsTheGivenFieldsAndKeepsTheDashes) {
  ConductorTable table = defaults();
  // The columns are slot, phase, amps, arm and height. A # starts a comment even after values, and
  // an empty line is skipped.
  std::istringstream in("# a pole\n1 0 100 8f -  # feet for the arm\n\n8 90 12 - 9.5\n11 - - 1.5 -2\n");
  readPoleFile(in, "my.pole", table);
  EXPECT_EQ(table[1].phaseDeg, 0);
  EXPECT_EQ(table[1].amps, 100);
  // The suffix f means feet: 8 x 0.3048 = 2.4384 m. The comparison is exact, so the conversion
  // must end on the same float as the literal.
  EXPECT_EQ(table[1].armM, 2.4384F);
  EXPECT_EQ(table[1].heightM, defaults()[1].heightM);
  EXPECT_EQ(table[8].phaseDeg, 90);
  EXPECT_EQ(table[8].heightM, 9.5F);
  EXPECT_EQ(table[kUndergroundSlot].armM, 1.5F);
  EXPECT_EQ(table[kUndergroundSlot].heightM, -2);
}

TEST(PoleFile, ARefusedLineIsAPoleErrorNamingTheFileAndTheLine) {
  ConductorTable table = defaults();
  std::istringstream in("1 120 100 1 2\n\n10 120 - - -\n");
  try {
    readPoleFile(in, "my.pole", table);
    FAIL() << "the phase of slot 10 is computed";
  } catch (const PoleError& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "my.pole:3: phase: the phase of slot 10 is computed from the distribution currents; only its arm and "
              "height can be set");
  }
  // Rows take effect as they are read and are not rolled back, so a caller that needs all or
  // nothing must read into a copy.
  EXPECT_EQ(table[1].amps, 100) << "the lines before the refused one are read";
}

TEST(PoleFile, ATableWithAnUnbalancedGroupIsRefusedWithItsPhases) {
  ConductorTable table = defaults();
  EXPECT_EQ(phaseRefusal(table), std::nullopt);
  // Setting one slot does not look at its neighbours. Beside 240 and 120 only 0, or a full turn
  // from it, would balance, so 90 is accepted here and refused by phaseRefusal.
  setSlotField(table, 5, SlotField::Phase, "90");
  EXPECT_EQ(phaseRefusal(table),
            "the right transmission (slots 4-6) phases 240, 90, 120 are not a balanced triple (m-120, m, m+120)");
}

// A phase with a fraction: kept where the phase dialogue keeps it (the
// transmission slots), refused where it stores whole degrees only.
struct PhaseCase {
  std::string name;
  int slot;
  std::string text;
  std::optional<float> stored;  // nothing: refused with `reason`
  std::string reason;
};

void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class FractionalPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(FractionalPhase, IsKeptOrRefusedNeverCut) {
  const PhaseCase& c = GetParam();
  ConductorTable table = defaults();
  try {
    setSlotField(table, c.slot, SlotField::Phase, c.text);
    // Ends the test before an empty stored value would be dereferenced on the next line.
    ASSERT_TRUE(c.stored.has_value()) << "accepted " << c.text;
    EXPECT_EQ(table[c.slot].phaseDeg, *c.stored);
  } catch (const PoleError& refused) {
    ASSERT_FALSE(c.stored.has_value()) << refused.what();
    EXPECT_EQ(std::string(refused.what()), c.reason);
    EXPECT_EQ(table[c.slot].phaseDeg, defaults()[c.slot].phaseDeg) << "a refused phase changes nothing";
  }
}

// The value decides, not the spelling: 1.2e2 is 120 and passes. 119.9 would become 119 if cut and
// 120 if rounded, so it shows that neither happens. The fractions kept, 120.5 and -0.25, are exact
// in a float, which lets the test compare with equality.
INSTANTIATE_TEST_SUITE_P(
    Phases, FractionalPhase,
    ::testing::Values(
        PhaseCase{"TransmissionKeepsItsFraction", 1, "120.5", 120.5F, ""},
        PhaseCase{"NegativeTransmissionFraction", 4, "-0.25", -0.25F, ""},
        PhaseCase{"WholeDistribution", 7, "240", 240.0F, ""},
        PhaseCase{"WholeWrittenWithAPoint", 8, "1.2e2", 120.0F, ""},
        PhaseCase{"DistributionFraction", 7, "120.5", std::nullopt,
                  "\"120.5\" is not a whole number of degrees, as a distribution phase (slots 7 to 9) must be"},
        PhaseCase{"DistributionJustBelowAWholeDegree", 9, "119.9", std::nullopt,
                  "\"119.9\" is not a whole number of degrees, as a distribution phase (slots 7 to 9) must be"},
        PhaseCase{"NegativeDistributionFraction", 8, "-0.5", std::nullopt,
                  "\"-0.5\" is not a whole number of degrees, as a distribution phase (slots 7 to 9) must be"}),
    [](const auto& info) { return info.param.name; });

TEST(PoleFile, NamesTheLineOfAFractionalDistributionPhase) {
  ConductorTable table = defaults();
  std::istringstream in("1 120.5 - - -\n7 120.5 - - -\n");
  try {
    readPoleFile(in, "my.pole", table);
    FAIL() << "a distribution phase of 120.5 was accepted";
  } catch (const PoleError& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "my.pole:2: phase: \"120.5\" is not a whole number of degrees, as a distribution phase (slots 7 to 9) "
              "must be");
  }
  EXPECT_EQ(table[1].phaseDeg, 120.5F) << "a transmission phase keeps its fraction";
}

}  // namespace
}  // namespace quorvel
