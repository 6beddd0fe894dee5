/*
 * Calls readPoleFile, setSlotField and phaseRefusal directly, with text from a string stream.
 * Reading changes the caller's table line by line and throws a PoleError at the first line it
 * refuses, while the balance of a phase group is judged separately, on the table as a whole.
 */
#include <gtest/gtest.h>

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
  // A dash keeps what the table already holds, and text after # is ignored even behind values. The
  // arm of 8f becomes 2.4384 m.
  std::istringstream in("# a pole\n1 0 100 8f -  # feet for the arm\n\n8 90.7 12 - 9.5\n11 - - 1.5 -2\n");
  readPoleFile(in, "my.pole", table);
  EXPECT_EQ(table[1].phaseDeg, 0);
  EXPECT_EQ(table[1].amps, 100);
  EXPECT_EQ(table[1].armM, 2.4384F);
  EXPECT_EQ(table[1].heightM, defaults()[1].heightM);
  EXPECT_EQ(table[8].phaseDeg, 90) << "a distribution phase is floored";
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
  // Nothing is rolled back: after the exception the table holds the lines read so far, and a
  // caller that needs the old one must keep a copy.
  EXPECT_EQ(table[1].amps, 100) << "the lines before the refused one are read";
}

TEST(PoleFile, ATableWithAnUnbalancedGroupIsRefusedWithItsPhases) {
  ConductorTable table = defaults();
  EXPECT_EQ(phaseRefusal(table), std::nullopt);
  // Setting a single phase is accepted even though it unbalances the group; only phaseRefusal
  // looks at the three together. No line record is passed, so the message names no file.
  setSlotField(table, 5, SlotField::Phase, "90");
  EXPECT_EQ(phaseRefusal(table),
            "the right transmission (slots 4-6) phases 240, 90, 120 are not a balanced triple (m-120, m, m+120)");
}

}  // namespace
}  // namespace quorvel
