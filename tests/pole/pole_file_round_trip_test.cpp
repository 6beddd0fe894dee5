/*
 * Writes conductor tables out as pole text, reads the text back onto a fresh default table and
 * compares the two field by field for exact equality. One test pins the layout of the default
 * table character by character; the others try the default values, the ends of the
 * single-precision range and a thousand random tables. Lengths are made through lengthMeters, so
 * they are values a reply could have stored, while phases and currents may be nearly any finite
 * single.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "default_table.h"
#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_file_writer.h"
#include "values/number_format.h"
#include "values/plain_value.h"

// A written pole file reads back to the table it was written from: every
// single-precision value a reply can store, at any magnitude.

namespace quorvel {
namespace {

using testing::defaults;

// Starting from the defaults means a field the text leaves as a dash comes back with its default
// value, not with the one that was written.
ConductorTable readBack(const std::string& text) {
  ConductorTable table = defaults();
  std::istringstream in(text);
  readPoleFile(in, "saved.pole", table);
  return table;
}

// The writer puts dashes for the phase and current of these two slots, so a round trip cannot
// carry them.
bool computed(int slot) { return slot == kNeutralSlot || slot == kUndergroundSlot; }

// Every field the file carries is the same single; the phase and current of
// slots 10 and 11, which it does not carry, are those of a fresh run.
void expectReadsBackTo(const ConductorTable& written, const ConductorTable& read) {
  const ConductorTable fresh = defaults();
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ConductorSlot& expected = written[slot];
    // Equality is exact, with no tolerance: text one digit too short for its single fails here.
    // For slots 10 and 11 the random test stores other phases and currents, and these must not
    // come back.
    EXPECT_EQ(read[slot].phaseDeg, computed(slot) ? fresh[slot].phaseDeg : expected.phaseDeg) << "slot " << slot;
    EXPECT_EQ(read[slot].amps, computed(slot) ? fresh[slot].amps : expected.amps) << "slot " << slot;
    EXPECT_EQ(read[slot].armM, expected.armM) << "slot " << slot;
    EXPECT_EQ(read[slot].heightM, expected.heightM) << "slot " << slot;
  }
}

// The whole text is compared, so a change of column width, number form, heading or trailing note
// shows up here.
TEST(PoleFileWriter, WritesTheDefaultTableAlignedWithTheConductorNames) {
  EXPECT_EQ(poleFileText(defaults()),
            "# A pole: phases in degrees, currents in amperes, arms and heights in meters.\n"
            "# slot  phase  amps  arm      height\n"
            "1       120    0     -2.438   21.336  # upper left transmission conductor\n"
            "2       0      0     -2.438   17.526  # middle left transmission conductor\n"
            "3       240    0     -2.438   13.716  # lower left transmission conductor\n"
            "4       240    0     2.438    21.336  # upper right transmission conductor\n"
            "5       0      0     2.438    17.526  # middle right transmission conductor\n"
            "6       120    0     2.438    13.716  # lower right transmission conductor\n"
            "7       120    35    -1.0668  9.144   # left distribution conductor\n"
            "8       0      0     1.0668   9.144   # middle distribution conductor\n"
            "9       240    0     1.0668   7.772   # right distribution conductor\n"
            "10      -      -     0.61     6.096   # neutral conductor: phase and current computed\n"
            "11      -      -     0        -0.61   # underground cable: phase and current computed\n");
}

TEST(PoleFileWriter, TheDefaultTableReadsBackWhole) {
  const ConductorTable table = defaults();
  expectReadsBackTo(table, readBack(poleFileText(table)));
}

TEST(PoleFileWriter, TheExtremesOfTheSingleRangeReadBack) {
  ConductorTable table = defaults();
  using Limits = std::numeric_limits<float>;
  table[1].amps = Limits::max();
  table[2].amps = Limits::denorm_min();
  table[3].amps = -Limits::min();
  table[4].amps = 16777217.0F;  // above 2^24: not every whole number is a single
  table[1].phaseDeg = -Limits::max();
  table[2].phaseDeg = 0.1F;
  table[3].phaseDeg = 1.0F / 3;
  // Reading floors a distribution phase, so slots 7 to 9 can only come back equal when they hold
  // whole degrees.
  table[7].phaseDeg = -1E9F;  // whole degrees, large
  // These lengths pass through the parser that replies use, so the table holds the single it makes
  // of each text; "80f" is 80 feet, 24.384 m. The dereference relies on every text here being
  // accepted.
  table[1].armM = *lengthMeters("-3.402823E+38");
  table[1].heightM = *lengthMeters("1.401298E-45");
  table[2].armM = *lengthMeters("80f");
  table[2].heightM = *lengthMeters("-1.234567E-20");
  const std::string text = poleFileText(table);
  expectReadsBackTo(table, readBack(text));
  // The largest single must appear with enough digits to name it, not cut to 3.402823e+38.
  EXPECT_NE(text.find("3.4028235e+38"), std::string::npos) << text;
}

// A single of random bits, finite.
float randomSingle(std::mt19937& bits) {
  for (;;) {
    // One 32-bit draw is taken as the bit pattern of a float, so all magnitudes and both signs
    // turn up, denormals included; a uniform draw over the range would hardly ever give a small
    // value. The memcpy reinterprets the bits without breaking the aliasing rules.
    const std::uint32_t pattern = bits();
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    // Infinities and NaNs, one pattern in 256, are drawn again; a NaN would not even compare equal
    // to itself.
    if (std::isfinite(value)) {
      return value;
    }
  }
}

// A length as a reply stores one: the meters of a typed length's number text.
float randomStoredLength(std::mt19937& bits) {
  for (;;) {
    // A length that lengthMeters refuses is dropped and another one drawn, so the loop ends only
    // with a value that can be stored.
    if (const std::optional<float> meters = lengthMeters(numberText(randomSingle(bits)))) {
      return *meters;
    }
  }
}

TEST(PoleFileWriter, RandomTablesOfStorableValuesReadBackWhole) {
  // The seed is fixed, so a failing round comes up again on the next run.
  std::mt19937 bits(20240611);
  for (int round = 0; round < 1000; ++round) {
    ConductorTable table = defaults();
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      ConductorSlot& s = table[slot];
      s.phaseDeg = randomSingle(bits);
      // Whole degrees only for the distribution slots: a fraction would be floored on reading and
      // the comparison would fail.
      if (slot >= 7 && slot <= 9) {
        s.phaseDeg = std::floor(s.phaseDeg);
      }
      s.amps = randomSingle(bits);
      s.armM = randomStoredLength(bits);
      s.heightM = randomStoredLength(bits);
    }
    const std::string text = poleFileText(table);
    expectReadsBackTo(table, readBack(text));
    // Stops at the first bad round and shows its text, instead of repeating the failure for the
    // rounds still to come.
    if (::testing::Test::HasFailure()) {
      FAIL() << text;
    }
  }
}

}  // namespace
}  // namespace quorvel
