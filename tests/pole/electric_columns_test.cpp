/*
 * Checks the text-to-value rules for a slot's electric fields at two levels. The first tests pass
 * text straight to setElectricSlotField on a fresh default table and look at the stored value or
 * the exact PoleError message. The later ones feed whole in-memory pole files to readPoleFile,
 * which must apply the same rules and put file, line and column in front of the reason. Lengths
 * are compared in meters, whatever unit the text used. Each test builds its own tables, so no
 * state passes from one case to the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "default_table.h"
#include "engine/electric_slots.h"
#include "model/line_model.h"
#include "pole/electric_fields.h"
#include "pole/pole.h"
#include "pole/pole_error.h"

// The electric fields of a slot: set from a value, and read from the
// optional columns after HEIGHT of a pole file.

namespace quorvel {
namespace {

using testing::defaults;

// The name becomes part of the test's name through the generator at the end of the suite, so it
// must be unique there and hold only letters, digits or underscores.
struct ValueCase {
  std::string name;
  int slot;
  ElectricSlotField field;
  std::string value;
  double expected;  // the field's value after the set
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

// Turns a field chosen at run time into a struct member, always as a double, so one test body can
// compare any of the four. A new enumerator needs a case here, or it would read as 0.
double valueOf(const ElectricSlot& s, ElectricSlotField field) {
  switch (field) {
    case ElectricSlotField::Kv:
      return s.kvLineToLine;
    case ElectricSlotField::Diameter:
      return s.diameterM;
    case ElectricSlotField::Bundle:
      return s.subconductors;
    case ElectricSlotField::BundleDiameter:
      return s.bundleDiameterM;
  }
  // Reached only when the value matches no case above; it gives the function a result on that path
  // too.
  return 0;
}

class ElectricValue : public ::testing::TestWithParam<ValueCase> {};

// Sets one field in a default table, then compares the slot's other three fields and a neighboring
// slot with a second default table. A setter that wrote to the wrong member or the wrong slot
// would show up there.
TEST_P(ElectricValue, SetsOnlyItsFieldOfItsSlot) {
  const ValueCase& c = GetParam();
  ElectricTable table = defaultElectricTable();
  setElectricSlotField(table, c.slot, c.field, c.value);
  // Allows a few units in the last place, because a converted value such as 25.4 mm need not give
  // the very same double as the literal 0.0254.
  EXPECT_DOUBLE_EQ(valueOf(table[c.slot], c.field), c.expected);
  const ElectricTable untouched = defaultElectricTable();
  for (ElectricSlotField other : {ElectricSlotField::Kv, ElectricSlotField::Diameter, ElectricSlotField::Bundle,
                                  ElectricSlotField::BundleDiameter}) {
    if (other != c.field) {
      // Exact equality is right here: these fields were never written, so no rounding can have
      // touched them.
      EXPECT_EQ(valueOf(table[c.slot], other), valueOf(untouched[c.slot], other));
    }
  }
  // The neighbor is slot 1, or slot 2 when slot 1 is the one being set. Only its voltage is
  // compared, not its diameters or bundle.
  EXPECT_EQ(table[c.slot == 1 ? 2 : 1].kvLineToLine, untouched[c.slot == 1 ? 2 : 1].kvLineToLine);
}

// A bare number is in meters and a suffix converts it: 1.108in is 1.108 * 0.0254 = 0.0281432 m,
// 0.1f is 0.03048 m and 18in is 0.4572 m. A voltage of 0 is accepted for slot 7, and the neutral,
// slot 10, takes a diameter although its voltage cannot be set.
INSTANTIATE_TEST_SUITE_P(
    Values, ElectricValue,
    ::testing::Values(ValueCase{"Kv", 1, ElectricSlotField::Kv, "230", 230},
                      ValueCase{"KvGrounded", 7, ElectricSlotField::Kv, "0", 0},
                      ValueCase{"DiameterInMeters", 2, ElectricSlotField::Diameter, "0.03", 0.03},
                      ValueCase{"DiameterWithM", 2, ElectricSlotField::Diameter, "0.03m", 0.03},
                      ValueCase{"DiameterInMillimeters", 3, ElectricSlotField::Diameter, "25.4mm", 0.0254},
                      ValueCase{"DiameterInInches", 4, ElectricSlotField::Diameter, "1.108in", 1.108 * 0.0254},
                      ValueCase{"DiameterInFeet", 5, ElectricSlotField::Diameter, "0.1f", 0.1 * 0.3048},
                      ValueCase{"NeutralDiameter", 10, ElectricSlotField::Diameter, "12mm", 0.012},
                      ValueCase{"Bundle", 6, ElectricSlotField::Bundle, "2", 2},
                      ValueCase{"BundleDiameter", 6, ElectricSlotField::BundleDiameter, "18in", 18 * 0.0254}),
    [](const auto& info) { return info.param.name; });

struct RefusedCase {
  std::string name;
  int slot;
  ElectricSlotField field;
  std::string value;
  std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedElectricValue : public ::testing::TestWithParam<RefusedCase> {};

// Needs both halves: the exact message, and the field still at its default after the throw. An
// exception of another type is not caught here and fails the test as well.
TEST_P(RefusedElectricValue, SaysWhyAndChangesNothing) {
  const RefusedCase& c = GetParam();
  ElectricTable table = defaultElectricTable();
  try {
    setElectricSlotField(table, c.slot, c.field, c.value);
    // Reached only if the setter did not throw. FAIL also returns from the test, so the comparison
    // after the try block is skipped.
    FAIL() << "accepted";
  } catch (const PoleError& refused) {
    EXPECT_EQ(std::string(refused.what()), c.reason);
  }
  EXPECT_EQ(valueOf(table[c.slot], c.field), valueOf(defaultElectricTable()[c.slot], c.field));
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedElectricValue,
    ::testing::Values(
        RefusedCase{"KvNotANumber", 1, ElectricSlotField::Kv, "high", "\"high\" is not a number"},
        RefusedCase{"KvWithAUnit", 1, ElectricSlotField::Kv, "115kV", "\"115kV\" is not a number"},
        RefusedCase{"KvNegative", 1, ElectricSlotField::Kv, "-115", "\"-115\" is not a voltage of 0 kV or more"},
        RefusedCase{"KvOfTheNeutral", 10, ElectricSlotField::Kv, "0",
                    "the neutral (slot 10) is grounded: its voltage is 0 and cannot be set"},
        RefusedCase{"TheShieldedCable", 11, ElectricSlotField::Diameter, "10mm",
                    "the underground cable (slot 11) is shielded: it has no electric field above ground to set"},
        RefusedCase{"DiameterZero", 1, ElectricSlotField::Diameter, "0mm", "\"0mm\" is not a diameter above zero"},
        RefusedCase{"DiameterUnknownUnit", 1, ElectricSlotField::Diameter, "3yd",
                    "\"3yd\" is not a diameter (a number, optionally followed by m, cm, mm, ft or in)"},
        RefusedCase{"DiameterTwoUnits", 1, ElectricSlotField::Diameter, "3mmin",
                    "\"3mmin\" is not a diameter (a number, optionally followed by m, cm, mm, ft or in)"},
        RefusedCase{"DiameterMeantInMillimeters", 1, ElectricSlotField::Diameter, "28.1",
                    "\"28.1\" is 28.1 m, too wide for a conductor (at most 0.2 m): did you mean 28.1mm?"},
        RefusedCase{"DiameterInMetersMeantInMillimeters", 4, ElectricSlotField::Diameter, "18.30m",
                    "\"18.30m\" is 18.3 m, too wide for a conductor (at most 0.2 m): did you mean 18.30mm or 18.30cm?"},
        RefusedCase{
            "DiameterMeantInCentimeters", 1, ElectricSlotField::Diameter, "2.8",
            "\"2.8\" is 2.8 m, too wide for a conductor (at most 0.2 m): did you mean 2.8cm or 2.8in or 2.8mm?"},
        RefusedCase{"DiameterInCentimetersMeantInMillimeters", 1, ElectricSlotField::Diameter, "28.1cm",
                    "\"28.1cm\" is 0.281 m, too wide for a conductor (at most 0.2 m): did you mean 28.1mm?"},
        RefusedCase{"DiameterInFeetMeantInInches", 1, ElectricSlotField::Diameter, "2ft",
                    "\"2ft\" is 0.6096 m, too wide for a conductor (at most 0.2 m): did you mean 2in?"},
        RefusedCase{"DiameterMeantInInches", 1, ElectricSlotField::Diameter, "1.196",
                    "\"1.196\" is 1.196 m, too wide for a conductor (at most 0.2 m): did you mean 1.196in or 1.196cm "
                    "or 1.196mm?"},
        RefusedCase{"DiameterTooThin", 1, ElectricSlotField::Diameter, "0.05mm",
                    "\"0.05mm\" is 5e-05 m, too thin for a conductor (at least 0.1 mm)"},
        RefusedCase{"DiameterDenormal", 1, ElectricSlotField::Diameter, "1e-310",
                    "\"1e-310\" is 1e-310 m, too thin for a conductor (at least 0.1 mm)"},
        RefusedCase{"DiameterTooLargeInAnyUnit", 1, ElectricSlotField::Diameter, "600",
                    "\"600\" is 600 m, too wide for a conductor (at most 0.2 m)"},
        RefusedCase{"DiameterInMillimetersTooLarge", 1, ElectricSlotField::Diameter, "600mm",
                    "\"600mm\" is 0.6 m, too wide for a conductor (at most 0.2 m)"},
        RefusedCase{"BundleDiameterMeantInMillimeters", 1, ElectricSlotField::BundleDiameter, "450",
                    "\"450\" is 450 m, too wide for a bundle (at most 5 m): did you mean 450mm or 450cm?"},
        RefusedCase{"BundleDiameterNegative", 1, ElectricSlotField::BundleDiameter, "-1in",
                    "\"-1in\" is a negative diameter"},
        RefusedCase{"BundleOfNone", 1, ElectricSlotField::Bundle, "0",
                    "\"0\" is not a whole number of subconductors from 1 to 16"},
        RefusedCase{"BundleNotWhole", 1, ElectricSlotField::Bundle, "2.5",
                    "\"2.5\" is not a whole number of subconductors from 1 to 16"},
        RefusedCase{"BundleTooLarge", 1, ElectricSlotField::Bundle, "17",
                    "\"17\" is not a whole number of subconductors from 1 to 16"}),
    [](const auto& info) { return info.param.name; });

// Has no name member, so GoogleTest numbers these cases. The test adds the text to its failure
// message to tell which one broke.
struct DiameterCase {
  std::string text;
  ElectricSlotField field;
  double meters;
};

class AcceptedDiameter : public ::testing::TestWithParam<DiameterCase> {};

// Works on slot 1 for both kinds of diameter, since the unit rules are what is tested here and not
// the choice of slot.
TEST_P(AcceptedDiameter, IsReadInItsUnit) {
  const DiameterCase& c = GetParam();
  ElectricTable table = defaultElectricTable();
  setElectricSlotField(table, 1, c.field, c.text);
  // Every field other than Diameter is read as the bundle diameter, so a Kv or Bundle case in this
  // list would be compared with the wrong member.
  EXPECT_DOUBLE_EQ(c.field == ElectricSlotField::Diameter ? table[1].diameterM : table[1].bundleDiameterM, c.meters)
      << c.text;
}

INSTANTIATE_TEST_SUITE_P(Units, AcceptedDiameter,
                         ::testing::Values(DiameterCase{"28.1mm", ElectricSlotField::Diameter, 0.0281},
                                           DiameterCase{"2.81cm", ElectricSlotField::Diameter, 0.0281},
                                           DiameterCase{"3 mm", ElectricSlotField::Diameter, 0.003},
                                           DiameterCase{"1.108IN", ElectricSlotField::Diameter, 1.108 * 0.0254},
                                           DiameterCase{"0.1ft", ElectricSlotField::Diameter, 0.03048},
                                           DiameterCase{"0.1F", ElectricSlotField::Diameter, 0.03048},
                                           DiameterCase{"0.2", ElectricSlotField::Diameter, 0.2},
                                           DiameterCase{"18in", ElectricSlotField::BundleDiameter, 0.4572},
                                           DiameterCase{"5m", ElectricSlotField::BundleDiameter, 5}));

// Runs one file through the reader with both tables. The lines stop after different columns, and
// whatever a line leaves out or gives as a dash must keep its default.
TEST(ElectricColumns, FollowHeightAndAnyLeadingPartOfThemMayBeGiven) {
  ConductorTable table = defaults();
  ElectricTable electric = defaultElectricTable();
  std::istringstream in(
      "1 - - - - 230 30mm 2 0.45\n"
      "2 - - - - - 1.1in\n"
      "7 - - - - 0\n"
      "8 - 20 - -\n"
      "10 - - - - - 12mm\n"
      "11 - - 1.5 -2 - - - -\n");
  readPoleFile(in, "my.pole", table, electric);
  EXPECT_EQ(electric[1].kvLineToLine, 230);
  EXPECT_DOUBLE_EQ(electric[1].diameterM, 0.03);
  EXPECT_EQ(electric[1].subconductors, 2);
  EXPECT_DOUBLE_EQ(electric[1].bundleDiameterM, 0.45);
  EXPECT_EQ(electric[2].kvLineToLine, 115) << "a dash keeps the value";
  EXPECT_DOUBLE_EQ(electric[2].diameterM, 1.1 * 0.0254);
  EXPECT_EQ(electric[7].kvLineToLine, 0);
  EXPECT_DOUBLE_EQ(electric[8].diameterM, 0.0183) << "a five-column line keeps its meaning";
  // The amps of the short line must still reach the conductor table, which shows that the line was
  // read and not skipped.
  EXPECT_EQ(table[8].amps, 20);
  EXPECT_DOUBLE_EQ(electric[10].diameterM, 0.012);
  EXPECT_EQ(table[kUndergroundSlot].armM, 1.5F);
  // Dashes on the cable's electric columns must leave its shielded mark as the default table has
  // it.
  EXPECT_TRUE(electric[kUndergroundSlot].shielded);
}

// The overload without an electric table still parses those columns. A good line is read for its
// amps, and a bad unit in the diameter is refused just as it would be with the table.
TEST(ElectricColumns, AreCheckedButNotKeptByTheReaderWithoutAnElectricTable) {
  ConductorTable table = defaults();
  std::istringstream good("1 - 50 - - 230 30mm\n");
  readPoleFile(good, "my.pole", table);
  EXPECT_EQ(table[1].amps, 50);
  std::istringstream bad("1 - 50 - - 230 30yd\n");
  EXPECT_THROW(readPoleFile(bad, "my.pole", table), PoleError);
}

// Holds a whole file text and the full message expected for it, prefix included.
struct LineCase {
  std::string name;
  std::string text;
  std::string message;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class RefusedElectricColumn : public ::testing::TestWithParam<LineCase> {};

// Compares the complete message, so a change to the prefix, the column names or the wording of a
// reason has to be made here too.
TEST_P(RefusedElectricColumn, NamesTheFileTheLineAndTheColumn) {
  ConductorTable table = defaults();
  ElectricTable electric = defaultElectricTable();
  std::istringstream in(GetParam().text);
  try {
    readPoleFile(in, "my.pole", table, electric);
    FAIL() << "accepted";
  } catch (const PoleError& refused) {
    EXPECT_EQ(std::string(refused.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedElectricColumn,
    ::testing::Values(
        LineCase{"TooManyColumns", "1 - - - - 115 28mm 1 0 7\n",
                 "my.pole:1: expected 5 to 9 columns (slot phase amps arm height, then optionally kv diameter bundle "
                 "bundle-diameter), found 10"},
        LineCase{"BadKv", "\n4 - - - - 115kV\n", "my.pole:2: kv: \"115kV\" is not a number"},
        LineCase{"BadDiameter", "4 - - - - - 0\n", "my.pole:1: diameter: \"0\" is not a diameter above zero"},
        LineCase{"BadBundle", "4 - - - - - - two\n", "my.pole:1: bundle: \"two\" is not a number"},
        LineCase{"BadBundleDiameter", "4 - - - - - - 2 -1mm\n",
                 "my.pole:1: bundle-diameter: \"-1mm\" is a negative diameter"},
        LineCase{"KvOfTheNeutral", "10 - - - - 0\n",
                 "my.pole:1: kv: the neutral (slot 10) is grounded: its voltage is 0 and cannot be set"},
        LineCase{"TheShieldedCable", "11 - - - - - 30mm\n",
                 "my.pole:1: diameter: the underground cable (slot 11) is shielded: it has no electric field above "
                 "ground to set"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
