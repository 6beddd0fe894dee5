/*
 * Checks how numbers reach the screen, either as number text with a trailing blank or through a
 * mask. The two differ at the right edge: printNumber moves the text and its blank down together
 * when they do not fit, while printMasked writes up to column 80 and carries on in the next row.
 * Each test starts at a chosen column, prints, and reads back the rows and often the cursor.
 */
#include "console/number_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_device.h"

namespace quorvel {
namespace {

using testing::rowsOf;
using testing::ScriptedDevice;

// The console with the cursor moved to a column of row 1.
struct ConsoleAt {
  explicit ConsoleAt(int column) { console.moveCursor(1, column); }
  ScriptedDevice device;
  Console console{device};
};

TEST(PrintNumber, WritesTheTextAndOneBlank) {
  ConsoleAt at(1);
  printNumber(at.console, 120.0F, Ending::NoBreak);
  printNumber(at.console, -120.0F, Ending::NoBreak);
  EXPECT_EQ(at.console.screen().rowText(1).substr(0, 10), " 120 -120 ");
  // Each number takes five columns: a blank or minus sign, three digits and the trailing blank.
  EXPECT_EQ(at.console.cursorOffset(), 10);
}

TEST(PrintNumber, MovesToTheNextRowWhenTheTrailingBlankDoesNotFit) {
  ConsoleAt at(77);
  // Columns 77 to 80 would hold " 120" but not the blank after it, so all five characters go to
  // row 2.
  printNumber(at.console, 120.0F, Ending::NoBreak);
  EXPECT_EQ(rowsOf(at.console.screen(), 1, 2), (std::vector<std::string>{"", " 120"}));
  EXPECT_EQ(at.console.screen().cursor, (Cursor{2, 6, false}));
}

TEST(PrintNumber, StaysOnTheRowWhenTheTrailingBlankJustFits) {
  ConsoleAt at(76);
  printNumber(at.console, 120.0F, Ending::NoBreak);
  EXPECT_EQ(at.console.screen().rowText(1).substr(75), " 120 ");
  EXPECT_EQ(at.console.screen().cursor, (Cursor{1, 80, true}));
}

TEST(PrintMasked, WrapsAValueAtColumnEightyWithoutMovingItFirst) {
  ConsoleAt at(78);
  // The mask makes " 35.00", six characters, of which three fit in columns 78 to 80.
  printMasked(at.console, "###.##", {35.0F}, Ending::NoBreak);
  EXPECT_EQ(at.console.screen().rowText(1).substr(77), " 35");
  EXPECT_EQ(at.console.screen().rowText(2).substr(0, 4), ".00 ");
  EXPECT_EQ(at.console.screen().cursor, (Cursor{2, 4, false}));
}

TEST(PrintMasked, PutsTheValuesSideBySideWithNothingBetween) {
  ConsoleAt at(1);
  // The mask is 13 characters wide, so three values fill 39 columns; the gaps seen are padding
  // inside each field.
  printMasked(at.console, "#########.###", {1.5F, -2.25F, 0.0F}, Ending::NoBreak);
  EXPECT_EQ(at.console.screen().trimmedRowText(1), "        1.500       -2.250        0.000");
  EXPECT_EQ(at.console.cursorOffset(), 39);
}

TEST(PrintMasked, EndsTheLineAfterTheLastValueOnlyWithEndLine) {
  ConsoleAt at(1);
  printMasked(at.console, "##.##", {1.0F}, Ending::EndLine);
  printMasked(at.console, "##.##", {2.0F}, Ending::NoBreak);
  printMasked(at.console, "##.##", {3.0F}, Ending::NoBreak);
  EXPECT_EQ(rowsOf(at.console.screen(), 1, 2), (std::vector<std::string>{" 1.00", " 2.00 3.00"}));
}

TEST(PrintMasked, MovesToTheNextZoneAfterTheLastValueWithNextZone) {
  ConsoleAt at(1);
  // The first value ends in column 6, and the next field begins at the zone in column 15.
  printMasked(at.console, "###.##", {1.0F}, Ending::NextZone);
  printMasked(at.console, "###.##", {2.0F}, Ending::NoBreak);
  EXPECT_EQ(at.console.screen().trimmedRowText(1), "  1.00          2.00");
}

TEST(PrintMasked, EndsAFullRowWithoutLeavingAnEmptyOne) {
  ConsoleAt at(75);
  // The six characters fill columns 75 to 80 exactly, and the line end then moves down one row,
  // not two.
  printMasked(at.console, "###.##", {-1.5F}, Ending::EndLine);
  printMasked(at.console, "##.##", {2.0F}, Ending::NoBreak);
  EXPECT_EQ(rowsOf(at.console.screen(), 1, 2),
            (std::vector<std::string>{"                                                  "
                                      "                         -1.50",
                                      " 2.00"}));
}

}  // namespace
}  // namespace quorvel
