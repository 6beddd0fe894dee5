/*
 * Pins down how the console places text on the screen, when it wraps, scrolls or ends a line, and
 * what it returns for a key. Most tests drive a Console over a scripted device, then compare the
 * cursor and cells of the screen it keeps; the last one also reads what the device was told. Much
 * rests on the line-full state, in which the cursor stays on column 80 until something more is
 * printed. The parameterized suites probe the columns on both sides of each change in behaviour.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_device.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

using testing::ScriptedDevice;

class ConsoleTest : public ::testing::Test {
 protected:
  // Puts the cursor at a column of row 1 by printing blanks from a cleared screen.
  void startAtColumn(int column) {
    // Column 1 prints an empty text and column 80 prints 79 blanks, one short of the line-full
    // state. A failed assertion here returns from this helper only, and the calling test runs on.
    console.clearScreen();
    console.printText(std::string(static_cast<std::size_t>(column - 1), ' '), Ending::NoBreak);
    ASSERT_EQ(console.screen().cursor.column, column);
  }
  [[nodiscard]] Cursor cursor() const { return console.screen().cursor; }

  // Declared before the console, which is built from it: members are initialized in the order of
  // declaration.
  ScriptedDevice device;
  Console console{device};
};

TEST_F(ConsoleTest, ClearFillsTheTextAreaInTheCurrentColoursAndHomesTheCursor) {
  console.setColours(14, 1, 2);
  console.printText("text", Ending::NoBreak);
  console.clearScreen();
  EXPECT_EQ(cursor(), (Cursor{1, 1, false}));
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(console.screen().at(row, column), (Cell{' ', 14, 1})) << row << "," << column;
    }
  }
  EXPECT_EQ(console.screen().at(kScreenRows, 1), Cell{}) << "row 25 is never written";
}

TEST_F(ConsoleTest, TheEightiethCharacterLeavesTheCursorLineFullOnItsRow) {
  console.clearScreen();
  console.printText(std::string(80, 'x'), Ending::NoBreak);
  // The third member marks the line as full. The wrap is put off until the next character, so "y"
  // lands on row 2, column 1.
  EXPECT_EQ(cursor(), (Cursor{1, 80, true}));
  console.printText("y", Ending::NoBreak);
  EXPECT_EQ(console.screen().at(2, 1).ch, 'y');
  EXPECT_EQ(cursor(), (Cursor{2, 2, false}));
}

TEST_F(ConsoleTest, EightyCharactersWithEndLineLeaveNoEmptyRow) {
  console.clearScreen();
  console.printText(std::string(80, 'x'), Ending::EndLine);
  // The pending wrap and the line's end count as one move; taken separately they would leave the
  // cursor on row 3.
  EXPECT_EQ(cursor(), (Cursor{2, 1, false}));
}

TEST_F(ConsoleTest, ALongTextAtColumnOneWrapsWithoutMovingFirst) {
  console.clearScreen();
  // 85 characters never fit in one row, so moving down first would gain nothing: 80 fill row 1 and
  // 5 go to row 2.
  console.printText(std::string(85, 'x'), Ending::NoBreak);
  EXPECT_EQ(console.screen().trimmedRowText(1), std::string(80, 'x'));
  EXPECT_EQ(console.screen().trimmedRowText(2), "xxxxx");
  EXPECT_EQ(cursor(), (Cursor{2, 6, false}));
}

struct RoomCase {
  int column;
  bool movesToNextRow;
};

class ItemRoomTest : public ConsoleTest, public ::testing::WithParamInterface<RoomCase> {};

// Five characters starting at column 76 fill columns 76 to 80 exactly and stay. From column 77
// only four columns are left, so the whole item moves down instead of being split.
TEST_P(ItemRoomTest, AnItemLongerThanTheRoomLeftStartsOnTheNextRow) {
  startAtColumn(GetParam().column);
  console.printText("abcde", Ending::NoBreak);
  if (GetParam().movesToNextRow) {
    EXPECT_EQ(console.screen().trimmedRowText(2), "abcde");
    EXPECT_EQ(cursor(), (Cursor{2, 6, false}));
  } else {
    // The index counts from zero, so 75 is column 76, where the item starts.
    EXPECT_EQ(console.screen().trimmedRowText(1).substr(75), "abcde");
    EXPECT_EQ(cursor(), (Cursor{1, 80, true}));
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, ItemRoomTest, ::testing::Values(RoomCase{77, true}, RoomCase{76, false}),
                         [](const auto& info) { return "Column" + std::to_string(info.param.column); });

TEST_F(ConsoleTest, AnEmptyTextNeverMovesTheCursor) {
  console.clearScreen();
  console.printText(std::string(80, 'x'), Ending::NoBreak);
  // Even the pending wrap of a full line is left pending by an empty text.
  console.printText("", Ending::NoBreak);
  EXPECT_EQ(cursor(), (Cursor{1, 80, true}));
}

struct ZoneCase {
  int column;  // where the empty NextZone item starts
  int blanks;  // blanks written, or -1 when the line is ended
};

class NextZoneTest : public ConsoleTest, public ::testing::WithParamInterface<ZoneCase> {};

// Zones are 14 columns wide and start at columns 1, 15, 29, 43 and 57. From column 20 the next
// start is 29, hence 9 blanks; from column 57 on there is no further zone to move to, and the line
// ends.
TEST_P(NextZoneTest, MovesToTheNextZoneOrEndsTheLine) {
  const auto [column, blanks] = GetParam();
  startAtColumn(column);
  console.printText("", Ending::NextZone);
  if (blanks < 0) {
    EXPECT_EQ(cursor(), (Cursor{2, 1, false}));
  } else {
    EXPECT_EQ(cursor(), (Cursor{1, column + blanks, false}));
  }
}

INSTANTIATE_TEST_SUITE_P(Columns, NextZoneTest,
                         ::testing::Values(ZoneCase{1, 14}, ZoneCase{15, 14}, ZoneCase{20, 9}, ZoneCase{42, 1},
                                           ZoneCase{43, 14}, ZoneCase{56, 1}, ZoneCase{57, -1}, ZoneCase{70, -1},
                                           ZoneCase{80, -1}),
                         [](const auto& info) { return "Column" + std::to_string(info.param.column); });

TEST_F(ConsoleTest, NextZoneInTheLineFullStateEndsTheLine) {
  console.clearScreen();
  // A full line is ended once: the cursor stands on row 2, not on row 3.
  console.printText(std::string(80, 'x'), Ending::NextZone);
  EXPECT_EQ(cursor(), (Cursor{2, 1, false}));
}

TEST_F(ConsoleTest, EndingTheLineOnRow24ScrollsOnlyTheTextArea) {
  console.setColours(14, 1, 2);
  console.clearScreen();
  for (int row = 1; row <= 24; ++row) {
    // Row 24 is left unended so that the only scroll comes from the endLine() call below.
    console.printText("row " + std::to_string(row), row < 24 ? Ending::EndLine : Ending::NoBreak);
  }
  // Changed after the rows are written, so the blank row scrolled in can be told from one that
  // kept the old foreground 14.
  console.setColours(10, 1);
  console.endLine();
  EXPECT_EQ(console.screen().trimmedRowText(1), "row 2");
  EXPECT_EQ(console.screen().trimmedRowText(23), "row 24");
  EXPECT_EQ(console.screen().trimmedRowText(24), "");
  EXPECT_EQ(console.screen().at(24, 1), (Cell{' ', 10, 1})) << "the new row takes the current colours";
  EXPECT_EQ(console.screen().at(25, 1), Cell{});
  EXPECT_EQ(cursor(), (Cursor{24, 1, false}));
  EXPECT_EQ(console.screen().scrollCount, 1);
}

TEST_F(ConsoleTest, TextKeepsTheColoursItWasWrittenIn) {
  console.setColours(10, 1, 2);
  console.printText("a", Ending::NoBreak);
  console.setColours(14, 1);
  console.printText("b", Ending::NoBreak);
  EXPECT_EQ(console.screen().at(1, 1), (Cell{'a', 10, 1}));
  EXPECT_EQ(console.screen().at(1, 2), (Cell{'b', 14, 1}));
  EXPECT_EQ(console.screen().border, 2) << "a left-out border keeps its colour";
}

struct ReadKeyCase {
  Key key;
  char expected;
};

class ReadKeyTest : public ::testing::TestWithParam<ReadKeyCase> {};

// Characters, Enter, Escape and code 3 come back as themselves. Named keys, Alt combinations and
// unmappable keys all give code zero, so a caller cannot tell these apart.
TEST_P(ReadKeyTest, GivesTheCharacterOrCodeZero) {
  ScriptedDevice device;
  device.press(GetParam().key);
  Console console(device);
  EXPECT_EQ(console.readKey(), GetParam().expected);
  EXPECT_EQ(console.screen().cursor, Cursor{}) << "nothing is echoed";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKeyTest,
    ::testing::Values(ReadKeyCase{Key::character('q'), 'q'}, ReadKeyCase{Key::character(Key::kEnter), '\r'},
                      ReadKeyCase{Key::character(Key::kEscape), '\x1b'}, ReadKeyCase{Key::character(3), '\x03'},
                      ReadKeyCase{Key::named(NamedKey::F1), '\0'}, ReadKeyCase{Key::named(NamedKey::Up), '\0'},
                      ReadKeyCase{Key::named(NamedKey::Begin), '\0'}, ReadKeyCase{Key::named(NamedKey::F16), '\0'},
                      ReadKeyCase{Key::alted('x'), '\0'}, ReadKeyCase{Key::unmappable(), '\0'}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.key); });

TEST(ConsoleEnd, ReadingPastTheEndOfInputEndsTheRunWithStatusZero) {
  ScriptedDevice device;
  Console console(device);
  try {
    (void)console.readKey();
    // Reached only if readKey() returns; with no key scripted it has to leave by throwing
    // RunEnded.
    FAIL() << "no key should have been read";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
}

TEST_F(ConsoleTest, TellsTheDeviceWhichRowIsFinishedBeforeTheCursorLeavesIt) {
  console.clearScreen();
  console.printText("first", Ending::EndLine);
  console.printText(std::string(80, 'w'), Ending::NoBreak);
  console.printText("x", Ending::NoBreak);
  console.clearScreen();
  // Entry 0 comes before any printed text, so the checks start at entry 1. The full row of "w" is
  // reported once "x" wraps, and the row of "x" by the second clear, which must report it before
  // wiping it.
  ASSERT_EQ(device.finishedRows.size(), 4U);
  EXPECT_EQ(device.finishedRows[1], "first");
  EXPECT_EQ(device.finishedRows[2], std::string(80, 'w'));
  EXPECT_EQ(device.finishedRows[3], "x");
  EXPECT_EQ(device.clears, 2);
}

}  // namespace
}  // namespace quorvel
