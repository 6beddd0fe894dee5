/*
 * Tests readSection and sectionText, the two directions between section CSV text and Conductor
 * values. Good texts are read and compared field by field, and conductors are written and read
 * back to show that nothing is lost; loops over sectionColumns() carry that round trip to the
 * columns of the table. Tables of bad texts hold the whole message of the SectionError thrown, and
 * valueProblem is also called directly, to show that it words a refusal as the reader does. The
 * last tests read from a stream and check the bounds on the number of conductors and on the bytes
 * of a record.
 */
#include "section/section_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conductor.h"
#include "section/csv_records.h"
#include "section/section_columns.h"
#include "section/section_writer.h"
#include "support/test_names.h"

namespace quorvel::section {
namespace {

// The text mixes what a spreadsheet may save: a byte order mark, CRLF line ends, a capital in a
// column name, quoted cells with commas and doubled quotes, an empty row and a row of commas
// alone. None of it may become a conductor or upset the line numbers.
TEST(SectionFile, ReadsASpreadsheetExport) {
  const std::string text =
      "\xEF\xBB\xBF# two conductors and a shield wire\r\n"
      "Name,circuit,x_ft,y_ft,amps,phase,kv,diameter_mm,bundle,bundle_diameter\r\n"
      "\r\n"
      "\"A, left\",one,-20,50,400,0,230,28.1,2,18in\r\n"
      ",,,,,,,,,\r\n"
      "  # a comment between rows\r\n"
      "B,one,20,50.5,400,-120.5,230,1.108in,2,457.2mm\r\n"
      "\"sky \"\"wire\"\"\",,0,70,,,0,0.5in,,\r\n";
  const SectionFile file = readSection(text, "line.csv");
  ASSERT_EQ(file.conductors.size(), 3U);
  EXPECT_EQ(file.headerLine, 2);
  EXPECT_EQ(file.lines, (std::vector<int>{4, 7, 8}));
  const Conductor& a = file.conductors[0];
  EXPECT_EQ(a.name, "A, left");
  EXPECT_EQ(a.circuit, "one");
  EXPECT_DOUBLE_EQ(a.xM, -20 * 0.3048);
  EXPECT_DOUBLE_EQ(a.yM, 50 * 0.3048);
  EXPECT_EQ(a.amps, 400);
  EXPECT_EQ(a.kvLineToLine, 230);
  // The column diameter_mm makes the bare 28.1 millimeters.
  EXPECT_DOUBLE_EQ(a.diameterM, 0.0281);
  EXPECT_EQ(a.subconductors, 2);
  // The header gives this column no unit, which means meters, but the cell's own 18in goes first:
  // 18 * 0.0254 = 0.4572 m, the same as the next row's 457.2mm.
  EXPECT_DOUBLE_EQ(a.bundleDiameterM, 18 * 0.0254);
  const Conductor& b = file.conductors[1];
  EXPECT_EQ(b.phaseDeg, -120.5);
  // A unit in the cell also goes before one in the header: 1.108in under diameter_mm is 0.0281432
  // m, not 1.108 mm.
  EXPECT_DOUBLE_EQ(b.diameterM, 1.108 * 0.0254);
  EXPECT_DOUBLE_EQ(b.bundleDiameterM, 0.4572);
  const Conductor& wire = file.conductors[2];
  EXPECT_EQ(wire.name, "sky \"wire\"");
  // Blank cells have different defaults: amps becomes 0, but bundle becomes 1, as a plain wire is
  // one subconductor.
  EXPECT_EQ(wire.amps, 0);
  EXPECT_EQ(wire.subconductors, 1);
  EXPECT_EQ(wire.kvLineToLine, 0);
}

// The header puts y before x, so cells must be matched to fields by column name and not by
// position.
TEST(SectionFile, BlankCellsTakeTheDefaultsAndLfWorks) {
  const SectionFile file = readSection("y,x,diameter\n10,1,0.02\n-1.5,2,\n", "f");
  ASSERT_EQ(file.conductors.size(), 2U);
  EXPECT_EQ(file.conductors[0].xM, 1);
  EXPECT_EQ(file.conductors[0].yM, 10);
  EXPECT_EQ(file.conductors[1].diameterM, 0);  // below the ground, none needed
  EXPECT_EQ(file.conductors[1].name, "");
}

TEST(SectionFile, WrittenTextReadsBackToTheSameConductors) {
  // The values are chosen to be hard to write. 0.1 + 0.2 and 1.0 / 3 need up to 17 significant
  // digits to read back to the same double; the name that begins with # would pass for a comment
  // unless quoted, and " padded " has blanks that must not be trimmed. The initializers are
  // positional, so they depend on the order of Conductor's members.
  const std::vector<Conductor> conductors{
      {"A1", "north", -7.3152, 15.24, 812.5, -120.25, 345, 0.0295656, 2, 0.4572, false},
      {"#2, \"odd\"", "", 0.1 + 0.2, 1.0 / 3, 0, 0, 0, 0.0127, 1, 0, false},
      {"", "cable", 3, -1.2, 300, 17, 0, 0, 1, 0, true},
      {" padded ", "#east", 9, 20, 10, 0, 0, 0.02, 1, 0, false},
  };
  const std::string text = sectionText(conductors);
  const SectionFile file = readSection(text, "written");
  // This must stop the test on a mismatch, as the loop below indexes both vectors by the same
  // count.
  ASSERT_EQ(file.conductors.size(), conductors.size()) << text;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const Conductor& want = conductors[i];
    const Conductor& got = file.conductors[i];
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.circuit, want.circuit);
    // Numbers are compared for equality, not nearness: a writer that dropped the last digit would
    // fail here.
    EXPECT_EQ(got.xM, want.xM);
    EXPECT_EQ(got.yM, want.yM);
    EXPECT_EQ(got.amps, want.amps);
    EXPECT_EQ(got.phaseDeg, want.phaseDeg);
    EXPECT_EQ(got.kvLineToLine, want.kvLineToLine);
    EXPECT_EQ(got.diameterM, want.diameterM);
    EXPECT_EQ(got.subconductors, want.subconductors);
    EXPECT_EQ(got.bundleDiameterM, want.bundleDiameterM);
    EXPECT_EQ(got.shielded, want.shielded);
  }
}

// Through the table, so that a column added to it is held to the round
// trip too: every column of every conductor reads back as written.
TEST(SectionFile, EveryColumnOfTheTableReadsBackAsWritten) {
  std::vector<Conductor> conductors{
      {"A1", "north", -7.3152, 15.24, 812.5, -120.25, 345, 0.0295656, 2, 0.4572, false, 0.0714, 0.0112},
      {"#2, \"odd\"", "", 0.1 + 0.2, 1.0 / 3, 0, 0, 0, 0.0127, 1, 0, false, 2.1748, 0.0024384},
      {"", "cable", 3, -1.2, 300, 17, 13.8, 0, 1, 0, true, 0, 0},
  };
  // Set by hand because these conductors were not read from a file; the reader sets it for a
  // grounded wire with a resistance and a blank current.
  conductors[1].induced = true;
  conductors[1].amps = 7.5;  // as the run solves it, to be induced again
  const std::string text = sectionText(conductors);
  const SectionFile file = readSection(text, "written");
  ASSERT_EQ(file.conductors.size(), conductors.size()) << text;
  EXPECT_TRUE(file.conductors[1].induced);
  // Changed only after the text is written. The writer leaves an induced current blank and a blank
  // reads as 0, so the 7.5 must not come back.
  conductors[1].amps = 0;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    for (const SectionColumn& column : sectionColumns()) {
      // Text columns are reached through a pointer to a member and the others through the column's
      // number function, so the kind decides which of the two may be used.
      if (column.kind == ColumnKind::Text) {
        EXPECT_EQ(file.conductors[i].*column.text, conductors[i].*column.text) << column.name << " " << i;
      } else {
        EXPECT_EQ(column.number(file.conductors[i]), column.number(conductors[i])) << column.name << " " << i;
      }
    }
  }
}

// In feet, lengths are written as engineers write them, in the fewest
// digits that read back to the same meters, and the file reads back to the
// same conductors to the last digit.
TEST(SectionFile, WrittenInFeetReadsBackInTheFewestDigits) {
  // Cells in meters and millimeters stand among the feet and inches on purpose, so that the writer
  // must convert some back and leave others. SW has a blank current with 0 kV, a resistance and a
  // gmr, so it is read as induced.
  const SectionFile feet = readSection(
      "name,x_ft,y_ft,amps,kv,diameter_in,bundle,bundle_diameter_in,resistance_ohm_km,gmr_in\n"
      "A,-32,55.5,600,230,1.108,2,18,,\nSW,0.1,115,,0,0.5,,,2.5,0.2\nC,1m,7.3152m,1,0,12.7mm,,,,\n"
      "D,0.30480000000000002m,1,1,0,0.0295656,,,,\n",
      "f");
  const std::string text = sectionText(feet.conductors, LengthUnit::Feet);
  // 7.3152 m is 24 feet on paper, but the double that 24 reads to is not the same one, so the cell
  // stays in meters; D's longer number is exactly what 1 foot reads to and becomes 1. C's 12.7mm
  // becomes 0.5 in. SW's amps and phase are blank because it is induced. The header leaves out
  // sheath_of, bonding and open, which the reader knows but no conductor here sets.
  EXPECT_EQ(text,
            "name,circuit,x_ft,y_ft,amps,phase,current_phase,kv,diameter_in,bundle,bundle_diameter_in,shielded,"
            "resistance_ohm_km,gmr_in\n"
            "A,,-32,55.5,600,0,,230,1.108,2,18,no,,\n"
            "SW,,0.1,115,,,,0,0.5,1,,no,2.5,0.2\n"
            "C,,1m,7.3152m,1,0,,0,0.5,1,,no,,\n"  // no number of feet reads back to these
            "D,,1,1,1,0,,0,0.0295656,1,,no,,\n");
  const SectionFile again = readSection(text, "w");
  ASSERT_EQ(again.conductors.size(), feet.conductors.size());
  for (std::size_t i = 0; i < feet.conductors.size(); ++i) {
    for (const SectionColumn& column : sectionColumns()) {
      // A column without a number function is passed over, since there is nothing to call.
      if (column.number != nullptr) {
        EXPECT_EQ(column.number(again.conductors[i]), column.number(feet.conductors[i])) << column.name << " " << i;
      }
    }
  }
}

// The current's angle is the phase unless current_phase gives its own; a
// current below 0 is kept as given, and written back so.
TEST(SectionFile, ReadsTheCurrentsOwnAngleAndAReversedCurrent) {
  // The conductors lie at y = -1, below the ground, where no diameter is needed, so the header can
  // do without that column.
  const SectionFile file =
      readSection("name,x,y,amps,phase,current_phase\nA,0,-1,400,30,\nB,1,-1,-400,30,\nC,2,-1,400,30,-150.5\n", "f");
  ASSERT_EQ(file.conductors.size(), 3U);
  EXPECT_EQ(currentAngleDeg(file.conductors[0]), 30);
  // A blank current_phase leaves this empty rather than 0, which is how currentAngleDeg knows to
  // fall back to the phase of 30.
  EXPECT_FALSE(file.conductors[0].currentPhaseDeg);
  EXPECT_EQ(file.conductors[1].amps, -400);
  EXPECT_EQ(currentAngleDeg(file.conductors[2]), -150.5);
  // The current's own angle stands beside the phase and does not replace it.
  EXPECT_EQ(file.conductors[2].phaseDeg, 30);
  const std::string text = sectionText(file.conductors);
  // The newline ties the match to the start of a row, and the last comma to the end of the cell,
  // so extra digits after -150.5 would not match.
  EXPECT_NE(text.find("\nC,,2,-1,400,30,-150.5,"), std::string::npos) << text;
  // The two commas at the end show a blank current_phase: the writer must not fill in the angle
  // that currentAngleDeg works out.
  EXPECT_NE(text.find("\nA,,0,-1,400,30,,"), std::string::npos) << text;
  EXPECT_NE(text.find("\nB,,1,-1,-400,30,,"), std::string::npos) << text;
}

// A value refused in a file is refused with the words the table gives, so
// that the Python Section, which checks its arrays through the same table,
// says the same after its own prefix.
struct RefusedValue {
  // The name in the table and in the message, which may differ from the one in the file:
  // resistance is headed resistance_ohm_km.
  const char* column;
  const char* header;
  const char* cell;
  // The words without the file, line and column, which the test puts in front for the reader's
  // message.
  const char* problem;
};

class RefusedValues : public ::testing::TestWithParam<RefusedValue> {};

TEST_P(RefusedValues, AreRefusedWithTheTablesWords) {
  const RefusedValue& refused = GetParam();
  // The other cells make a valid conductor, 10 m up and 0.02 m thick, so that only the cell under
  // test can be refused.
  const std::string text = std::string("x,y,diameter,") + refused.header + "\n0,10,0.02," + refused.cell + "\n";
  try {
    (void)readSection(text, "s.csv");
    ADD_FAILURE() << "accepted";
  } catch (const SectionError& error) {
    EXPECT_EQ(std::string(error.what()), std::string("s.csv:2: column ") + refused.column + ": " + refused.problem);
  }
  const SectionColumn& column = sectionColumn(refused.column);
  // The number is passed beside the cell's text because the message quotes the text as typed.
  // Cells in the table must be bare numbers: std::stod throws on a word and would drop a unit,
  // while the unit passed here is fixed at meters.
  const std::optional<std::string> problem =
      valueProblem(column, refused.cell, {std::stod(refused.cell), LengthUnit::Meters});
  // Must come before the dereference below, which is undefined on an empty optional.
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem, refused.problem);
}

// Only units that bring the length within bounds are offered. For a bundle of 45, 45in is 1.143 m
// and fits under 5 m, while 45ft would be 13.7 m and is not named; for a gmr of 5, 5cm is 0.05 m
// and fits under 0.1 m, while 5in would be 0.127 m. The advice for kv is the value divided by
// 1000, so 400000 gives 400.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedValues,
    ::testing::Values(
        RefusedValue{"kv", "kv", "-3", "\"-3\" must not be negative"},
        RefusedValue{"kv", "kv", "400000",
                     "\"400000\" kV is above 2000 kV, more than any line's voltage: give kilovolts, not volts (400)"},
        RefusedValue{"kv", "kv", "2000.5",
                     "\"2000.5\" kV is above 2000 kV, more than any line's voltage: give kilovolts, not volts "
                     "(2.0005)"},
        RefusedValue{"bundle", "bundle", "1.5", "\"1.5\" is not a whole number of subconductors from 1 to 100"},
        RefusedValue{"bundle", "bundle", "101", "\"101\" is not a whole number of subconductors from 1 to 100"},
        RefusedValue{"bundle_diameter", "bundle_diameter", "45",
                     "\"45\" is 45 m, too wide for a bundle (at most 5 m): did you mean 45cm or 45in or 45mm?"},
        RefusedValue{"gmr", "gmr", "-0.01", "\"-0.01\" must be above 0"},
        RefusedValue{"shielded", "shielded", "2", "\"2\" is not yes or no"},
        RefusedValue{"resistance", "resistance_ohm_km", "-2", "\"-2\" must be above 0"},
        // A resistance of 0 is not "none given" (a blank cell is): it would
        // induce an unbounded current.
        RefusedValue{"resistance", "resistance_ohm_km", "0", "\"0\" must be above 0"},
        RefusedValue{"gmr", "gmr", "1e-7",
                     "\"1e-7\" is below 1e-06 m, too fine for a conductor's geometric mean radius"},
        RefusedValue{"gmr", "gmr", "5",
                     "\"5\" is 5 m, too wide for a conductor's geometric mean radius (at most 0.1 m): did you mean 5mm "
                     "or 5cm?"}));

// A grounded wire with a resistance and no current is induced; one whose
// current is given, or that is energised, is not. Resistance per mile is
// kept per kilometre; the writer leaves an induced current blank, so the
// written file induces it again.
TEST(SectionFile, ResistanceAndGmrMarkTheInducedWires) {
  // Each row after SW lacks one condition: N has a current of 12, P is at 13.8 kV, and G has a
  // blank current but no resistance.
  const std::string text =
      "name,x,y,amps,kv,diameter_in,resistance_ohm_mi,gmr_in\n"
      "SW,0,20,,0,0.5,1.609344,0.2\n"
      "N,0,8,12,0,0.5,1.609344,0.2\n"
      "P,0,10,100,13.8,0.5,0.5,0.2\n"
      "G,2,10,,0,0.5,,\n";
  const SectionFile file = readSection(text, "f");
  ASSERT_EQ(file.conductors.size(), 4U);
  EXPECT_TRUE(file.conductors[0].induced);
  // A mile is 1.609344 km, so 1.609344 ohms per mile is 1 ohm per kilometer.
  EXPECT_DOUBLE_EQ(file.conductors[0].resistanceOhmKm, 1);
  EXPECT_DOUBLE_EQ(file.conductors[0].gmrM, 0.2 * 0.0254);
  EXPECT_FALSE(file.conductors[1].induced);
  EXPECT_FALSE(file.conductors[2].induced);
  EXPECT_FALSE(file.conductors[3].induced);
  // A copy, so that file.conductors keeps the values as read for the comparison at the end.
  std::vector<Conductor> solved = file.conductors;
  solved[0].amps = 7.5;  // as the run sets it
  solved[0].phaseDeg = 170;
  const SectionFile again = readSection(sectionText(solved), "w");
  ASSERT_EQ(again.conductors.size(), 4U);
  for (std::size_t i = 0; i < 4; ++i) {
    const Conductor& want = file.conductors[i];
    const Conductor& got = again.conductors[i];
    EXPECT_EQ(got.induced, want.induced) << i;
    // For SW this expects 0 and not the 7.5 set above, which shows that the solved current did not
    // reach the text.
    EXPECT_EQ(got.amps, want.amps) << i;
    EXPECT_EQ(got.phaseDeg, want.phaseDeg) << i;
    EXPECT_EQ(got.resistanceOhmKm, want.resistanceOhmKm) << i;
    EXPECT_EQ(got.gmrM, want.gmrM) << i;
  }
}

// A spreadsheet's own columns are left and named once; blank header cells
// at the end over blank cells are taken; a semicolon-separated file with
// decimal commas reads as its comma-separated twin.
TEST(SectionFile, TakesSpreadsheetsAsTheyAre) {
  const std::string commas =
      "name,x,y,amps,phase,kv,diameter_mm,notes,circuit_id\n"
      "A,-1.5,10.25,1200.5,-120,13.8,28.1,\"left, top\",Drake\n"
      "B,1.5,10.25,1200.5,120,13.8,28.1,,\n";
  // Row for row the same data as above, with the decimal points as commas. The semicolon in "left;
  // top" is quoted and so does not split the cell.
  const std::string semicolons =
      "name;x;y;amps;phase;kv;diameter_mm;notes;circuit_id;;\n"
      "A;-1,5;10,25;1200,5;-120;13,8;28,1;\"left; top\";Drake;;\n"
      "B;1,5;10,25;1200,5;120;13,8;28,1;;;;\n";
  const SectionFile fromCommas = readSection(commas, "c.csv");
  const SectionFile fromSemicolons = readSection(semicolons, "s.csv");
  // One warning covers both columns and names the header's line, however many rows follow.
  // circuit_id is passed over with a warning, where a near miss such as amp is refused.
  EXPECT_EQ(fromCommas.warnings,
            std::vector<std::string>{"c.csv:1: columns ignored, not known to the program: \"notes\", \"circuit_id\""});
  // The two blank header cells at the end are not listed among the ignored columns.
  EXPECT_EQ(fromSemicolons.warnings,
            std::vector<std::string>{"s.csv:1: columns ignored, not known to the program: \"notes\", \"circuit_id\""});
  // Comparing the written texts compares all the written columns of both conductors at once.
  EXPECT_EQ(sectionText(fromSemicolons.conductors), sectionText(fromCommas.conductors));
  ASSERT_EQ(fromCommas.conductors.size(), 2U);
  EXPECT_EQ(fromSemicolons.conductors[0].xM, -1.5);
  EXPECT_EQ(fromSemicolons.conductors[0].amps, 1200.5);
  EXPECT_DOUBLE_EQ(fromSemicolons.conductors[1].diameterM, 0.0281);
}

struct LikelySlip {
  const char* what;
  std::string text;
  // An empty list means that no warning may be given, so the table also holds the harmless
  // neighbors of each slip.
  std::vector<std::string> warnings;
};

class LikelySlips : public ::testing::TestWithParam<LikelySlip> {};

// What is likely a slip is kept, with a warning naming its line.
TEST_P(LikelySlips, AreKeptWithAWarning) {
  const SectionFile file = readSection(GetParam().text, "s.csv");
  EXPECT_EQ(file.warnings, GetParam().warnings);
  EXPECT_FALSE(file.conductors.empty());
}

// A std::string and not a literal, so that the cases can join rows to it with +.
const std::string kCircuitHeader = "name,circuit,x,y,amps,phase,kv,diameter\n";

// Three conductors at one angle are taken for a missing phase column, but two are not, as a pair
// in one circuit may well share an angle. The warning gives the line of the circuit's first
// conductor. In the last case SW's typed 0 is warned of, while OK, which differs in having a blank
// current, is not.
INSTANTIATE_TEST_SUITE_P(
    SectionFile, LikelySlips,
    ::testing::Values(
        LikelySlip{"three phases at one angle",
                   kCircuitHeader + "A,one,0,10,100,,13.8,0.02\nB,one,1,10,100,,13.8,0.02\nC,one,2,10,100,,13.8,0.02\n",
                   {"s.csv:2: every current-carrying conductor of circuit \"one\" is at phase 0 (is the phase column "
                    "missing?)"}},
        LikelySlip{
            "three phases at three angles",
            kCircuitHeader + "A,one,0,10,100,0,13.8,0.02\nB,one,1,10,100,120,13.8,0.02\nC,one,2,10,100,240,13.8,0.02\n",
            {}},
        LikelySlip{
            "two conductors at one angle", kCircuitHeader + "A,dc,0,10,100,,0,0.02\nB,dc,1,10,100,,0,0.02\n", {}},
        LikelySlip{
            "a grounded wire given 0 A",
            "name,x,y,amps,kv,diameter,resistance_ohm_km,gmr\nSW,0,20,0,0,9.5mm,2.5,3mm\n"
            "OK,1,20,,0,9.5mm,2.5,3mm\n",
            {"s.csv:2: conductor \"SW\" is grounded with a resistance and a gmr but a given current of 0: a blank "
             "amps solves its induced current"}}),
    [](const ::testing::TestParamInfo<LikelySlip>& info) { return ::quorvel::testing::nameOf(info.param.what); });

struct BadFile {
  const char* what;
  std::string text;
  std::string message;  // the whole message
};

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// An accepted file reaches ADD_FAILURE, and an exception of another type passes the catch and is
// reported by GoogleTest as a failure.
TEST_P(BadFiles, AreRefusedInOneLineNamingTheLine) {
  try {
    (void)readSection(GetParam().text, "s.csv");
    ADD_FAILURE() << "accepted";
  } catch (const SectionError& refused) {
    EXPECT_EQ(std::string(refused.what()), GetParam().message);
  }
}

// Eight columns, so a row must have seven commas even when its last cells are blank; with more
// cells than columns it would be refused for that instead.
const std::string kHeader = "name,x,y,amps,kv,diameter,bundle,bundle_diameter\n";
// For a wire with a resistance. The rows use a diameter of 9.5mm, a radius of 4.75 mm, so a gmr of
// 3mm is accepted and 4.8mm is just too large.
const std::string kEarthHeader = "name,x,y,amps,kv,diameter,resistance_ohm_km,gmr\n";

// Most cases break one rule and keep the others, so that the message is not decided by which check
// runs first. In the overlapping case the centers are 0.01 m apart and the two radii add up to
// 0.02 m. A diameter of 1.196 is offered in inches, 0.0304 m, but not in feet, where 0.365 m would
// still be over 0.2 m. A fault between two conductors is reported at the later one's line and
// names the earlier.
INSTANTIATE_TEST_SUITE_P(
    SectionFile, BadFiles,
    ::testing::Values(
        BadFile{"empty", "", "s.csv:1: the file is empty: a section file has a header row, then a row per conductor"},
        BadFile{"only comments", "# nothing\n\n",
                "s.csv:1: the file is empty: a section file has a header row, then a row per conductor"},
        BadFile{"no conductor", "# c\nx,y\n", "s.csv:2: no conductor: the file has no row"},
        BadFile{"a column one letter from amps", "x,y,amp\n1,2,3\n",
                "s.csv:1: unknown column \"amp\": did you mean amps?"},
        BadFile{"two letters swapped", "x,y,amsp\n1,2,3\n", "s.csv:1: unknown column \"amsp\": did you mean amps?"},
        BadFile{"two letters from diameter", "x,y,Diamter_\n1,2,3\n",
                "s.csv:1: unknown column \"Diamter_\": did you mean diameter?"},
        BadFile{"a slip of the resistance", "x,y,resistance_ohm_kn\n1,2,3\n",
                "s.csv:1: unknown column \"resistance_ohm_kn\": did you mean resistance_ohm_km?"},
        BadFile{
            "a length in an unknown unit", "x,y_yd\n1,2\n",
            "s.csv:1: unknown column \"y_yd\" (the columns are name, circuit, x, y, amps, phase, current_phase, kv, "
            "diameter, "
            "bundle, bundle_diameter, shielded, resistance_ohm_km (or _ohm_mi), gmr, sheath_of, bonding, open; a "
            "length's name may end in "
            "_m, _cm, _mm, _ft or _in)"},
        BadFile{"a cell under a blank header cell", "x,y,,\n1,2,,\n1,3,4,\n",
                "s.csv:3: cell 3 (\"4\") stands under a blank header cell"},
        BadFile{"a quoted thousands separator", "x,y,amps\n1,2,\"1,200\"\n",
                "s.csv:2: column amps: \"1,200\" has a thousands separator: write 1200"},
        BadFile{"thousands and a fraction", "x,y,amps\n1,2,\"12,345.5\"\n",
                "s.csv:2: column amps: \"12,345.5\" has a thousands separator: write 12345.5"},
        BadFile{"a comma that is no thousands separator", "x,y,amps\n1,2,\"1,20\"\n",
                "s.csv:2: column amps: \"1,20\" is not a number"},
        BadFile{"one circuit at two voltages",
                "name,circuit,x,y,amps,kv,diameter\nA,one,0,10,1,345,0.02\n"
                "B,one,5,10,1,0,0.02\nC,one,9,10,1,34.5,0.02\n",
                "s.csv:4: conductor \"C\" of circuit \"one\" is at 34.5 kV, but conductor \"A\" (line 2) at 345 kV "
                "(column kv): a circuit has one voltage"},
        BadFile{"circuits differing in case", "circuit,x,y\nNorth,0,-1\nnorth,1,-1\n",
                "s.csv:3: circuit \"north\" differs only in case from circuit \"North\" (line 2): a circuit's "
                "conductors share one name"},
        BadFile{
            "unit on a number column", "x,y,amps_ft\n1,2,3\n",
            "s.csv:1: unknown column \"amps_ft\" (the columns are name, circuit, x, y, amps, phase, current_phase, kv, "
            "diameter, "
            "bundle, bundle_diameter, shielded, resistance_ohm_km (or _ohm_mi), gmr, sheath_of, bonding, open; a "
            "length's name may end in "
            "_m, _cm, _mm, _ft or _in)"},
        BadFile{"missing y", "name,x\nA,1\n", "s.csv:1: missing column y (x and y are required)"},
        BadFile{"twice", "x,y,x_ft\n1,2,3\n", "s.csv:1: column x is given twice"},
        BadFile{"not a number", kHeader + "A,0,10,lots,0,0.02,,\n", "s.csv:2: column amps: \"lots\" is not a number"},
        BadFile{"not a length", kHeader + "A,0,10 yards,1,0,0.02,,\n",
                "s.csv:2: column y: \"10 yards\" is not a length (a number, optionally followed by m, cm, mm, ft or "
                "in)"},
        BadFile{"blank x", kHeader + "A,,10,1,0,0.02,,\n", "s.csv:2: column x: a value is needed"},
        BadFile{"diameter in meters", kHeader + "A,0,10,1,115,28.1,,\n",
                "s.csv:2: column diameter: \"28.1\" is 28.1 m, too wide for a conductor (at most 0.2 m): did you mean "
                "28.1mm?"},
        BadFile{"bundle diameter in meters", kHeader + "A,0,10,1,115,0.02,2,457\n",
                "s.csv:2: column bundle_diameter: \"457\" is 457 m, too wide for a bundle (at most 5 m): did you "
                "mean 457mm or 457cm?"},
        BadFile{"diameter in inches", "x,y,diameter\n0,10,1.196\n",
                "s.csv:2: column diameter: \"1.196\" is 1.196 m, too wide for a conductor (at most 0.2 m): did you "
                "mean 1.196in or 1.196cm or 1.196mm?"},
        BadFile{"diameter too thin", "x,y,diameter\n0,10,1e-300\n",
                "s.csv:2: column diameter: \"1e-300\" is 1e-300 m, too thin for a conductor (at least 0.1 mm)"},
        BadFile{"diameter in millimeters too thin", "x,y,diameter_mm\n0,10,0.09\n",
                "s.csv:2: column diameter: \"0.09\" is 9e-05 m, too thin for a conductor (at least 0.1 mm)"},
        BadFile{"diameter in centimeters", "x,y,diameter_cm\n0,10,28.1\n",
                "s.csv:2: column diameter: \"28.1\" is 0.281 m, too wide for a conductor (at most 0.2 m): did you "
                "mean 28.1mm?"},
        BadFile{"a control character in a name", "name,x,y\n\"a\x1b[2Jb\",1,-1\n",
                "s.csv:2: column name: \"a\\x1b[2Jb\" is not printable UTF-8 text"},
        BadFile{"invalid UTF-8 in a circuit", "circuit,x,y\nA\xff,1,-1\n",
                "s.csv:2: column circuit: \"A\\xff\" is not printable UTF-8 text"},
        BadFile{"zero diameter", kHeader + "A,0,10,1,115,0mm,,\n", "s.csv:2: column diameter: \"0mm\" must be above 0"},
        BadFile{"half a subconductor", kHeader + "A,0,10,1,115,0.02,2.5,0.4\n",
                "s.csv:2: column bundle: \"2.5\" is not a whole number of subconductors from 1 to 100"},
        BadFile{"too many cells", "x,y\n1,2,3\n", "s.csv:2: 3 cells, but the header names 2 columns"},
        BadFile{"unclosed quote", "name,x,y\n\"A,1,2\n",
                "s.csv:2: a quoted cell is not closed before the end of the file"},
        BadFile{"bundle without its diameter", kHeader + "A,0,10,1,115,0.02,2,\n",
                "s.csv:2: conductor \"A\" has more than one subconductor (column bundle) but no bundle diameter "
                "(column bundle_diameter)"},
        BadFile{"energised without a diameter", kHeader + "A,0,10,1,115,,,\n",
                "s.csv:2: conductor \"A\" has no diameter (column diameter): every conductor above the ground needs "
                "one for the electric field"},
        BadFile{"energised at the ground", kHeader + ",0,0,1,115,,,\n",
                "s.csv:2: the conductor is energised at height 0 (column y): it must be above or below the ground"},
        BadFile{"same place", kHeader + "A,0,10,1,115,0.02,,\nB,5,10,1,115,0.02,,\n\nC,0,10,1,115,0.02,,\n",
                "s.csv:5: conductor \"C\" stands at the same place (columns x, y) as conductor \"A\" (line 2)"},
        BadFile{"resistance without its unit", "x,y,resistance\n0,10,0.5\n",
                "s.csv:1: column resistance: the name says its unit: resistance_ohm_km or resistance_ohm_mi"},
        BadFile{"grounded wire with a resistance but no gmr", kEarthHeader + "SW,0,20,,0,9.5mm,2.5,\n",
                "s.csv:2: conductor \"SW\" is grounded with a resistance (column resistance) but has no geometric "
                "mean radius (column gmr): its earth-return impedance needs one"},
        BadFile{"gmr beyond the radius", kEarthHeader + "SW,0,20,,0,9.5mm,2.5,4.8mm\n",
                "s.csv:2: conductor \"SW\" has a geometric mean radius (column gmr) larger than its radius (column "
                "diameter)"},
        BadFile{"zero gmr", kEarthHeader + "SW,0,20,,0,9.5mm,2.5,0\n", "s.csv:2: column gmr: \"0\" must be above 0"},
        BadFile{"negative resistance", kEarthHeader + "SW,0,20,,0,9.5mm,-2.5,3mm\n",
                "s.csv:2: column resistance: \"-2.5\" must be above 0"},
        BadFile{"zero resistance", kEarthHeader + "SW,0,20,,0,9.5mm,0,3mm\n",
                "s.csv:2: column resistance: \"0\" must be above 0"},
        BadFile{"denormal gmr", kEarthHeader + "SW,0,20,,0,9.5mm,2.5,4.9e-324\n",
                "s.csv:2: column gmr: \"4.9e-324\" is below 1e-06 m, too fine for a conductor's geometric mean radius"},
        BadFile{"a name run as a formula", "name,x,y\n=SUM(1),1,-1\n",
                "s.csv:2: column name: \"=SUM(1)\" begins with =, which a spreadsheet opening the CSV "
                "would run as a formula"},
        BadFile{
            "a name begun with a plus", "name,x,y\n+A,1,-1\n",
            "s.csv:2: column name: \"+A\" begins with +, which a spreadsheet opening the CSV would run as a formula"},
        BadFile{
            "a name begun with a minus", "name,x,y\n-A,1,-1\n",
            "s.csv:2: column name: \"-A\" begins with -, which a spreadsheet opening the CSV would run as a formula"},
        BadFile{
            "a name begun with an at", "name,x,y\n@A,1,-1\n",
            "s.csv:2: column name: \"@A\" begins with @, which a spreadsheet opening the CSV would run as a formula"},
        BadFile{"overlapping", kHeader + ",0,10,1,115,0.02,,\nB,0.01,10,1,115,0.02,,\n",
                "s.csv:3: conductor \"B\" touches or overlaps the conductor of line 2 (columns x, y, diameter)"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
}  // namespace quorvel::section

namespace quorvel::section {
namespace {

// A section file of `rows` conductor rows, made as it is read, one row at a
// time, counting the rows handed out.
class GeneratedRows : public std::streambuf {
 public:
  // The header is not part of the count, so the stream hands out rows + 1 lines in all.
  explicit GeneratedRows(int rows) : rows_(rows) {}
  // Counts the header as well: after the header and one conductor it gives 2.
  [[nodiscard]] int rowsRead() const { return made_; }

 protected:
  // Called by the stream when the characters of the last row are used up; each call makes one more
  // row, so the count shows how far the reader has gone.
  int_type underflow() override {
    // Value 0 makes the header and 1 to rows_ make the conductors, so the end comes once made_ is
    // rows_ + 1.
    if (made_ > rows_) {
      return traits_type::eof();
    }
    // Conductor n stands at x = n, so no two share a place and cause another refusal.
    row_ = made_ == 0 ? std::string("name,x,y,amps,phase\n")
                      : "C" + std::to_string(made_) + "," + std::to_string(made_) + ",10,100,0\n";
    ++made_;
    // The stream reads straight from row_, which must therefore be a member and stay unchanged
    // until the next call.
    setg(row_.data(), row_.data(), row_.data() + row_.size());
    // to_int_type keeps a character from being mistaken for the end of the file. The character is
    // returned but not consumed.
    return traits_type::to_int_type(row_.front());
  }

 private:
  int rows_;
  int made_ = 0;
  std::string row_;
};

TEST(SectionStream, TooManyRowsAreRefusedAtTheRowBeyondTheBoundHavingReadOnlyThatFar) {
  constexpr int kRows = 1'000'000;
  GeneratedRows rows(kRows);
  std::istream in(&rows);
  std::string message;
  try {
    (void)readSection(in, "big.csv");
  } catch (const SectionError& refused) {
    message = refused.what();
  }
  EXPECT_EQ(message, "big.csv:" + std::to_string(kMostConductors + 2) + ": more than " +
                         std::to_string(kMostConductors) + " conductors");
  // Read in blocks: no more than one block beyond the refused row.
  EXPECT_GT(rows.rowsRead(), static_cast<int>(kMostConductors) + 1);
  // The shortest conductor row, that of C1, has 14 bytes, so a block of 65536 bytes holds fewer
  // than 65536 / 10 = 6553 rows. A reader that took in the whole stream first would reach
  // 1,000,001.
  EXPECT_LT(rows.rowsRead(), static_cast<int>(kMostConductors) + 65536 / 10);
}

// The mark at the start, the semicolons, the decimal comma and the blanks around 2 must all be
// handled the same way when the text comes through a stream.
TEST(SectionStream, AStreamReadsAsItsText) {
  const std::string text = "\xEF\xBB\xBFname;x;y;amps\n\"A\";1,5;10;100\nB; 2 ;11;-100\n";
  std::istringstream in(text);
  const SectionFile streamed = readSection(in, "s.csv");
  const SectionFile whole = readSection(std::string_view(text), "s.csv");
  ASSERT_EQ(streamed.conductors.size(), 2U);
  EXPECT_EQ(streamed.lines, whole.lines);
  EXPECT_EQ(streamed.conductors[0].xM, 1.5);
  EXPECT_EQ(streamed.conductors[1].xM, whole.conductors[1].xM);
  EXPECT_EQ(streamed.conductors[1].name, "B");
}

struct OverlongCase {
  std::string text;
  std::string message;
};

class OverlongRecord : public ::testing::TestWithParam<OverlongCase> {};

TEST_P(OverlongRecord, IsRefusedAtItsLine) {
  try {
    (void)readSection(GetParam().text, "f");
    FAIL() << "read";
  } catch (const SectionError& refused) {
    EXPECT_EQ(std::string(refused.what()), GetParam().message);
  }
}

// One byte over the limit by itself, so that whatever else is in the record it is too long.
const std::string kLong(kMostRecordBytes + 1, '7');
const std::string kTooLong = ": a row longer than 1 MB: a section file has a row per conductor";

INSTANTIATE_TEST_SUITE_P(SectionStream, OverlongRecord,
                         ::testing::Values(OverlongCase{"x,y\n1," + kLong, "f:2" + kTooLong},
                                           OverlongCase{"x,y\n1,2\n\"" + kLong + "\n\"\n", "f:3" + kTooLong},
                                           OverlongCase{"# " + kLong + "\nx,y\n", "f:1" + kTooLong},
                                           OverlongCase{kLong + "\n", "f:1" + kTooLong}));

}  // namespace
}  // namespace quorvel::section
