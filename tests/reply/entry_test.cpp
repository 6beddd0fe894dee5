/*
 * Feeds scripted keys through enterText and enterLength and checks the returned string, the final
 * screen and cursor, and the screens recorded at the waits for a key. Each test queues its keys
 * first, because the call runs until a reply is accepted or Ctrl+C throws. A refused reply is
 * asked for again inside the same call, so one script may hold several lines. The length tests
 * also watch line.unit, which the entry shares with the line model and switches when a reply ends
 * in a unit suffix.
 */
#include "reply/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"
#include "support/scripted_device.h"
#include "support/test_names.h"
#include "values/numeric_value.h"

namespace quorvel {
namespace {

using testing::rowsOf;
using testing::ScriptedDevice;

class EntryTest : public ::testing::Test {
 protected:
  EntryTest() {
    console.setColours(14, 1, 2);
    console.clearScreen();
  }

  // Moves the cursor to column 1 of a row by ending lines from the top.
  void startOnRow(int row) {
    // Row 1 needs no line end, so the count starts at 1: for row 24 it ends 23 lines, which
    // reaches the last row without scrolling.
    for (int i = 1; i < row; ++i) {
      console.endLine();
    }
  }
  // The screen the line input showed at the wait for the key after `keys`.
  [[nodiscard]] const Screen& shownAfter(std::size_t keys) const { return device.shown.at(keys); }
  [[nodiscard]] Cursor cursor() const { return console.screen().cursor; }

  // The order of these members matters: the console is built on the device, and the entry on the
  // console and the unit inside line.
  ScriptedDevice device;
  Console console{device};
  LineModel line;
  Entry entry{console, line.unit};
};

// The prompt and "? " take two columns each, so typing starts in column 5. Index 0 is the wait
// before any key and index 2 the wait for Enter.
TEST_F(EntryTest, ShowsTheMarkAfterThePromptAndEchoesTheReply) {
  device.type("12\n");
  console.printText("X:", Ending::NoBreak);
  const std::string item = entry.enterText();
  EXPECT_EQ(rowsOf(console.screen(), 1, 2), (std::vector<std::string>{"X:? 12", ""}));
  EXPECT_EQ(shownAfter(0).cursor, (Cursor{1, 5, false})) << "typing starts right after \"? \"";
  EXPECT_EQ(shownAfter(2).cursor, (Cursor{1, 7, false}));
  EXPECT_EQ(cursor(), (Cursor{2, 1, false})) << "Enter ends the line";
  EXPECT_EQ(item, "12");
}

// Delete is the sixth key, so index 6 shows its effect. Without blanking the old last column the
// row would read "? 2344".
TEST_F(EntryTest, EditsInPlaceAndBlanksWhatADeleteLeavesBehind) {
  device.type("1234").press(Key::named(NamedKey::Home)).press(Key::named(NamedKey::Delete));
  device.press(Key::named(NamedKey::Right)).type("\n");
  const std::string item = entry.enterText();
  EXPECT_EQ(shownAfter(6).trimmedRowText(1), "? 234");
  EXPECT_EQ(shownAfter(6).cursor, (Cursor{1, 3, false}));
  EXPECT_EQ(shownAfter(7).cursor, (Cursor{1, 4, false}));
  EXPECT_EQ(item, "234");
  EXPECT_EQ(cursor(), (Cursor{2, 1, false}));
}

TEST_F(EntryTest, EnterFirstMovesToTheEndOfTheText) {
  device.type("abc").press(Key::named(NamedKey::Home)).type("\n");
  (void)entry.enterText();
  EXPECT_EQ(shownAfter(4).cursor, (Cursor{1, 3, false}));
  EXPECT_EQ(rowsOf(console.screen(), 1, 2), (std::vector<std::string>{"? abc", ""}));
  EXPECT_EQ(cursor(), (Cursor{2, 1, false}));
}

// 70 prompt characters and "? " leave columns 73 to 80 for the first 8 characters; the other 12
// wrap. Delete has to pull the 9 up from the second row, which leaves 11 characters there and puts
// End in column 12.
TEST_F(EntryTest, AReplyWrapsPastColumnEightyAndIsEditedAcrossTheRows) {
  const std::string prompt(70, 'P');
  const std::string reply = "1234567890abcdefghij";
  device.type(reply).press(Key::named(NamedKey::Home)).press(Key::named(NamedKey::Delete));
  device.press(Key::named(NamedKey::End)).type("\n");
  console.printText(prompt, Ending::NoBreak);
  const std::string item = entry.enterText();
  EXPECT_EQ(rowsOf(shownAfter(20), 1, 2), (std::vector<std::string>{prompt + "? 12345678", "90abcdefghij"}));
  EXPECT_EQ(shownAfter(21).cursor, (Cursor{1, 73, false})) << "Home goes back to the first row";
  EXPECT_EQ(rowsOf(shownAfter(22), 1, 2), (std::vector<std::string>{prompt + "? 23456789", "0abcdefghij"}));
  EXPECT_EQ(shownAfter(23).cursor, (Cursor{2, 12, false}));
  EXPECT_EQ(cursor(), (Cursor{3, 1, false})) << "nothing of the wrapped reply is overwritten";
  EXPECT_EQ(item, "234567890abcdefghij");
}

// "? " and 78 letters fill exactly 80 columns. The true in the cursor marks a full row whose wrap
// is still pending; wrapping first and then ending the line would land on row 3.
TEST_F(EntryTest, ATextEndingInColumnEightyLeavesTheCursorLineFull) {
  device.type(std::string(78, 'a')).type("\n");
  (void)entry.enterText();
  EXPECT_EQ(shownAfter(78).cursor, (Cursor{1, 80, true}));
  EXPECT_EQ(cursor(), (Cursor{2, 1, false})) << "no empty row after a full row";
}

// Here "? " itself takes columns 79 and 80, so the reply starts in column 1 of row 2, and Home has
// to return there and not to the row of the mark.
TEST_F(EntryTest, AMarkThatFillsTheRowPutsTheTextOnTheNextRow) {
  device.type("ab").press(Key::named(NamedKey::Home)).type("\n");
  console.printText(std::string(78, 'P'), Ending::NoBreak);
  (void)entry.enterText();
  EXPECT_EQ(shownAfter(0).cursor, (Cursor{1, 80, true}));
  EXPECT_EQ(rowsOf(console.screen(), 1, 2), (std::vector<std::string>{std::string(78, 'P') + "?", "ab"}));
  EXPECT_EQ(shownAfter(3).cursor, (Cursor{2, 1, false}));
  EXPECT_EQ(cursor(), (Cursor{3, 1, false}));
}

// "P? " leaves 77 columns, so 77 of the 100 letters stay on the first row and 23 wrap. That wrap
// scrolls the text up to row 23, and a start position remembered as row 24 would send Home and the
// Z to the wrong row.
TEST_F(EntryTest, TheInputFollowsItsTextWhenTheTextAreaScrolls) {
  startOnRow(kTextRows);
  const std::string reply(100, 'r');
  device.type(reply).press(Key::named(NamedKey::Home)).type("Z").type("\n");
  console.printText("P", Ending::NoBreak);
  const std::string item = entry.enterText();
  EXPECT_EQ(console.screen().scrollCount, 2) << "once for the wrap, once for the end of the line";
  EXPECT_EQ(rowsOf(console.screen(), 22, 24),
            (std::vector<std::string>{"P? Z" + std::string(76, 'r'), std::string(23, 'r'), ""}));
  EXPECT_EQ(shownAfter(101).cursor, (Cursor{23, 4, false})) << "Home is on the row the text moved to";
  EXPECT_EQ(item, "Z" + reply.substr(1));
}

// Left puts the cursor on the wrapped b, in column 1 of the last row. Enter must still end the
// line below the b, with a single further scroll.
TEST_F(EntryTest, AWrappedReplyOnTheLastRowEndsWithoutLosingARow) {
  startOnRow(kTextRows);
  device.type(std::string(78, 'a') + "b").press(Key::named(NamedKey::Left)).type("\n");
  (void)entry.enterText();
  EXPECT_EQ(rowsOf(console.screen(), 22, 24), (std::vector<std::string>{"? " + std::string(78, 'a'), "b", ""}));
  EXPECT_EQ(cursor(), (Cursor{24, 1, false}));
}

TEST_F(EntryTest, The256thCharacterBeepsAndIsNotAdded) {
  const std::string full(255, 'a');
  device.type(full + "b\n");
  const std::string item = entry.enterText();
  EXPECT_EQ(device.bells, 1);
  EXPECT_EQ(item, full);
}

// The item holds code page 437 bytes, so it is converted before it is compared with the UTF-8
// literal.
TEST_F(EntryTest, UnmappableCharactersBeepAndCodePage437OnesAreTaken) {
  device.type("5").press(Key::unmappable()).type("µ°\n");
  const std::string item = entry.enterText();
  EXPECT_EQ(device.bells, 1);
  EXPECT_EQ(cp437ToUtf8(item), "5µ°");
  EXPECT_EQ(cp437ToUtf8(console.screen().trimmedRowText(1)), "? 5µ°");
}

// A comma outside quotes splits the reply into two items, which is refused; inside quotes it
// belongs to the text, and the quotes are dropped. Only the mark comes back after the message, not
// the "X:" printed by the caller.
TEST_F(EntryTest, AnExtraItemGivesRedoFromStartAndTheMarkAgain) {
  device.type("5,3\n\"5,3\"\n");
  console.printText("X:", Ending::NoBreak);
  const std::string item = entry.enterText();
  EXPECT_EQ(rowsOf(console.screen(), 1, 5),
            (std::vector<std::string>{"X:? 5,3", "", "Redo from start", "? \"5,3\"", ""}));
  EXPECT_EQ(item, "5,3");
  EXPECT_EQ(numericValue(item), 5);
}

// Singles end near 3.4e38, so both numbers are too large, one on each side of zero. A refusal uses
// three rows (echo, empty row, message), which puts the third mark on row 7. The check applies
// although enterText returns text.
TEST_F(EntryTest, AReplyBeyondTheSingleRangeIsTypedAgain) {
  device.type("1e39\n-4e38\n7\n");
  const std::string item = entry.enterText();
  EXPECT_EQ(rowsOf(console.screen(), 1, 8),
            (std::vector<std::string>{"? 1e39", "", "Redo from start", "? -4e38", "", "Redo from start", "? 7", ""}));
  EXPECT_EQ(item, "7");
}

// The cursor stands at the start of the reply when Ctrl+C arrives, so a break printed from there
// would overwrite the 12. The screen is checked after the catch because the break text is printed
// before RunEnded leaves the call.
TEST_F(EntryTest, CtrlCShowsBreakBelowTheTextAndEndsTheRunWith130) {
  device.type("12").press(Key::named(NamedKey::Home)).press(Key::character(Key::kCtrlC));
  console.printText("X:", Ending::NoBreak);
  try {
    (void)entry.enterText();
    FAIL() << "Ctrl+C must end the run";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 130);
  }
  EXPECT_EQ(rowsOf(console.screen(), 1, 3), (std::vector<std::string>{"X:? 12", "*Break*", ""}));
  EXPECT_EQ(cursor(), (Cursor{3, 1, false}));
}

// A typed length with the unit before and after it. entryText is in meters whatever the unit, with
// a leading blank in place of the sign of a positive number; an empty reply stays empty.
struct LengthCase {
  std::string reply;  // typed, then Enter
  bool feetBefore;
  std::string entryText;
  bool feetAfter;
};

void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << '[' << c.reply << "] in " << (c.feetBefore ? "feet" : "meters");
}

class LengthEntry : public EntryTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthEntry, SwitchesTheUnitBySuffixAndLeavesTheMeters) {
  const LengthCase& c = GetParam();
  line.unit = c.feetBefore ? Unit::Feet : Unit::Meters;
  device.type(c.reply + "\n");
  const std::string item = entry.enterLength();
  EXPECT_EQ(item, c.entryText);
  EXPECT_EQ(line.unit == Unit::Feet, c.feetAfter);
  EXPECT_EQ(unitLabel(line.unit), c.feetAfter ? "feet" : "meters");
  EXPECT_EQ(unitFactor(line.unit), c.feetAfter ? 3.2808F : 1.0F);
}

// Feet are turned into meters with 0.3048: 12 gives 3.6576, while dividing by the display factor
// 3.2808 would give 3.657644. Only the last character counts as a suffix, after unquoted trailing
// blanks are dropped. So "80 f" switches to feet, but 80ft and a quoted "80f " keep the unit and
// are read as 80.
INSTANTIATE_TEST_SUITE_P(
    Replies, LengthEntry,
    ::testing::Values(LengthCase{"80f", false, " 24.384", true}, LengthCase{"80F", false, " 24.384", true},
                      LengthCase{"24.38m", true, " 24.38", false}, LengthCase{"24.38M", true, " 24.38", false},
                      LengthCase{"1e3f", false, " 304.8", true}, LengthCase{"6f", false, " 1.8288", true},
                      LengthCase{" 12", false, " 12", false}, LengthCase{" 12", true, " 3.6576", true},
                      LengthCase{"", true, "", true}, LengthCase{"   ", false, "", false},
                      LengthCase{"-5m", true, "-5", false}, LengthCase{"m", true, " 0", false},
                      LengthCase{"f", false, " 0", true}, LengthCase{"80", true, " 24.384", true},
                      LengthCase{"80f ", false, " 24.384", true}, LengthCase{"80 f", false, " 24.384", true},
                      LengthCase{"80ft", false, " 80", false}, LengthCase{"80ft", true, " 24.384", true},
                      LengthCase{"\"80f \"", false, " 80", false}, LengthCase{"\"80f \"", true, " 24.384", true},
                      LengthCase{"\"80f\"", false, " 24.384", true}, LengthCase{"\"5,3\"", false, " 5", false},
                      LengthCase{"abc", false, " 0", false}, LengthCase{"0.5", false, " .5", false},
                      LengthCase{"-.00001", false, "-.00001", false}),
    [](const auto& info) {
      // Some replies, such as 80ft, occur once per unit, and gtest needs unique names within a
      // suite, so the unit is part of the name.
      return ::quorvel::testing::nameOf(info.param.reply) + (info.param.feetBefore ? "_InFeet" : "_InMeters");
    });

// 1e39 feet would be 3.048e38 meters, which fits a single, so the range is checked on the typed
// number before conversion. Had the refused f switched the unit, the 5 would come back as 1.524.
TEST_F(EntryTest, ALengthBeyondTheSingleRangeIsTypedAgainAndSwitchesNothing) {
  device.type("1e39f\n5\n");
  const std::string item = entry.enterLength();
  EXPECT_EQ(console.screen().trimmedRowText(3), "Redo from start");
  EXPECT_EQ(item, " 5");
  EXPECT_EQ(line.unit, Unit::Meters);
}

}  // namespace
}  // namespace quorvel
