/*
 * Checks the help page as it stood while it waited for a key, and the home screen that replaces it
 * afterwards. The scripted device keeps a copy of the screen at each key wait, so the page can
 * still be read after showHelp has returned, while the console then holds the home screen. Each
 * test therefore queues its key first, calls showHelp once, and looks at the saved copy for the
 * page or at the console for what follows. The parameterized test at the end repeats the return
 * with several kinds of key.
 */
#include "screens/help_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "model/line_model.h"
#include "screens/assignments_screen.h"
#include "support/expected_text.h"
#include "support/scripted_device.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

using ::quorvel::testing::kHelpCredits;
using ::quorvel::testing::kHelpFixedLines;
using ::quorvel::testing::Rows;

using testing::rowsOf;
using testing::ScriptedDevice;
// The members are built in the order they are declared, and each is given earlier ones, so the
// device must stay first and the help screen last.
class HelpScreenTest : public ::testing::Test {
 protected:
  HelpScreenTest() {
    line.loadDefaults();
    // Foreground 14, background 1 and border 2.
    console.setColours(14, 1, 2);
    console.clearScreen();
  }

  // The page as it stood while the key was awaited.
  const Screen& page() const { return device.shown.at(0); }

  ScriptedDevice device;
  Console console{device};
  LineModel line;
  AssignmentsScreen assignments{console, line};
  HelpScreen help{console, assignments};
};

TEST_F(HelpScreenTest, FillsRowsOneToTwentyFourWithThePage) {
  device.type("x");
  help.showHelp();
  Rows expected = kHelpFixedLines;
  expected.insert(expected.end(), kHelpCredits.begin(), kHelpCredits.end());
  expected.push_back("Any key continues");
  EXPECT_EQ(rowsOf(page()), expected);
  EXPECT_EQ(page().scrollCount, 0);
  // The closing text has 17 characters, so the cursor waits in column 18 of the last row filled,
  // with no scrolling.
  EXPECT_EQ(page().cursor, (Cursor{24, 18, false}));
}

TEST_F(HelpScreenTest, KeepsTheTrailingBlankOfLineSixteen) {
  device.type("x");
  help.showHelp();
  // The untrimmed row is needed here, because the trimmed form would drop the very blank under
  // test.
  EXPECT_EQ(page().rowText(16).substr(0, 74),
            "      6. A magnetic dipole readout for each 30\xF8 segment.  This permits an ");
  // Only the blank printed with the line stands before the line's end.
  EXPECT_EQ(page().rowText(16).size(), 80U);
}

TEST_F(HelpScreenTest, WritesTheDegreeAndMicroSignsInCodePage437) {
  device.type("x");
  help.showHelp();
  EXPECT_EQ(page().trimmedRowText(15), "      5. Output in both milligauss and microtesla (\xE6T).");
  // Columns count from 1: 46 characters stand before the degree sign, which puts it in column 47.
  EXPECT_EQ(page().at(16, 47).ch, 0xF8);
}

TEST_F(HelpScreenTest, CreditsBlockKeepsTheNumberedForm) {
  device.type("x");
  help.showHelp();
  const Rows rows = rowsOf(page(), 18, 23);
  EXPECT_EQ(rows[0].substr(0, 9), "      7. ");
  EXPECT_EQ(rows[4].substr(0, 9), "      8. ");
  // Item 7 covers indexes 0 to 3 and item 8 indexes 4 and 5. Continuation rows are indented by
  // nine blanks, the width of the number, and text starts right after.
  for (int i : {1, 2, 3, 5}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(i)].substr(0, 9), std::string(9, ' '));
    EXPECT_NE(rows[static_cast<std::size_t>(i)][9], ' ');
  }
  for (const std::string& row : rows) {
    EXPECT_LT(row.size(), 80U) << row;
  }
}

TEST_F(HelpScreenTest, PageIsYellowOnBlueAndTheBorderStaysGreen) {
  // Differs from the page's own 14 on 1, which the fixture had already set; without this change
  // the test would pass even if the page set no colours.
  console.setColours(3, 0, 2);
  device.type("x");
  help.showHelp();
  for (int row : {1, 16, 24}) {
    EXPECT_EQ(page().at(row, 2).fg, 14);
    EXPECT_EQ(page().at(row, 2).bg, 1);
  }
  EXPECT_EQ(page().border, 2);
}

TEST_F(HelpScreenTest, AfterOneKeyShowsTheHomeScreenFromRowOne) {
  device.type("x");
  // The fixture has already cleared the screen once, so the test counts from here.
  const int clearsBefore = device.clears;
  help.showHelp();
  EXPECT_TRUE(device.scriptDone());
  EXPECT_EQ(device.shown.size(), 1U);
  // One clear for the page, one for the home screen.
  EXPECT_EQ(device.clears - clearsBefore, 2);
  EXPECT_EQ(console.screen().trimmedRowText(2), "                       Quorvel");
  EXPECT_EQ(console.screen().trimmedRowText(18),
            "                                             Measurements are in meters.");
  // The last home screen line is row 18 and the cursor rests at the start of the row below.
  EXPECT_EQ(console.screen().cursor, (Cursor{19, 1, false}));
}

class HelpScreenKeyTest : public HelpScreenTest, public ::testing::WithParamInterface<Key> {};

// The key is not interpreted: commands of the menus end the page like any
// other key, and so does a key that gives code 0.
TEST_P(HelpScreenKeyTest, EveryKeyEndsThePage) {
  device.press(GetParam());
  help.showHelp();
  EXPECT_TRUE(device.scriptDone());
  EXPECT_EQ(device.shown.size(), 1U);
  EXPECT_EQ(console.screen().trimmedRowText(2), "                       Quorvel");
}

// Covers letters in both cases, Enter and two named keys; nameOf turns each key into the test's
// suffix.
INSTANTIATE_TEST_SUITE_P(Keys, HelpScreenKeyTest,
                         ::testing::Values(Key::character('Q'), Key::character('A'), Key::character('h'),
                                           Key::character(Key::kEnter), Key::named(NamedKey::F1),
                                           Key::named(NamedKey::Up)),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

}  // namespace
}  // namespace quorvel
