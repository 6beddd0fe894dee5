/*
 * Drives whole runs of the main menu from scripted keys and checks the screens recorded along the
 * way. The device keeps one screen for each wait for a key: shown[0] is the home screen with the
 * prompt, and shown[1] is what the first key led to. A script without a final q also ends the run,
 * at the wait that finds no key left. What happens after the last wait is seen only in the
 * console's own screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "support/expected_text.h"
#include "support/scripted_device.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

using ::quorvel::testing::kMenuPrompt;

using testing::ScriptedDevice;

// Without the "?" that the program puts after it; the tests add that themselves.
const std::string kXPrompt = " Distance to centerpole; X Coordinate  :";

// The row of the screen that holds the main menu prompt, or 0.
int promptRow(const Screen& screen) {
  for (int row = 1; row <= kTextRows; ++row) {
    if (screen.trimmedRowText(row) == kMenuPrompt) {
      return row;
    }
  }
  return 0;
}

TEST(MainMenu, StartsInYellowOnBlueWithAGreenBorderAndTheHomeScreen) {
  ScriptedDevice device("q");
  Program program(device);
  EXPECT_EQ(program.run(), 0);
  ASSERT_FALSE(device.shown.empty());
  const Screen& first = device.shown.front();
  EXPECT_EQ(first.border, 2);
  // The last cell of the text area lies below all the printed rows, so it still holds what the
  // clear wrote.
  EXPECT_EQ(first.at(kTextRows, 80), (Cell{' ', 14, 1})) << "the clear is yellow on blue";
  EXPECT_EQ(first.trimmedRowText(2), "                       Quorvel");
  EXPECT_EQ(promptRow(first), 19) << "the prompt follows the 18 rows of the home screen";
}

TEST(MainMenu, ThePromptIsLightGreenAndWhatFollowsIsYellow) {
  ScriptedDevice device("q");
  Program program(device);
  program.run();
  const Screen& screen = device.shown.front();
  const int row = promptRow(screen);
  // promptRow gives 0 when the prompt is not found, and rows count from 1, so the cell checks
  // below need this.
  ASSERT_GT(row, 0);
  EXPECT_EQ(kMenuPrompt.size(), 71U);
  for (int column = 1; column <= 71; ++column) {
    // ASSERT stops at the first wrong column instead of reporting up to 71 of them.
    ASSERT_EQ(screen.at(row, column).fg, 10) << column;
    ASSERT_EQ(screen.at(row, column).bg, 1) << column;
  }
  EXPECT_EQ(screen.cursor, (Cursor{row, 72, false})) << "the key is read right after the colon";
  // The current colour is already yellow again while the program waits, so an echoed reply does
  // not take the prompt's light green.
  EXPECT_EQ(screen.foreground, 14);
  EXPECT_EQ(screen.border, 2);
}

class QuitKeyTest : public ::testing::TestWithParam<const char*> {};

TEST_P(QuitKeyTest, EndsWithStatusZeroLeavingThePromptAndTheCursorBelowIt) {
  ScriptedDevice device(GetParam());
  Program program(device);
  EXPECT_EQ(program.run(), 0);
  EXPECT_TRUE(device.scriptDone());
  // Taken from the console and not from the device, because the cursor moves below the prompt
  // after the last recorded wait.
  const Screen& last = program.console().screen();
  const int row = promptRow(last);
  ASSERT_GT(row, 0);
  EXPECT_EQ(last.cursor, (Cursor{row + 1, 1, false}));
  EXPECT_EQ(device.shown.size(), 1U) << "Q is read at the first wait and nothing waits after it";
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeyTest, ::testing::Values("q", "Q"),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

// The screen at the wait that follows one key at the main menu.
Screen screenAfterMenuKey(Key key) {
  ScriptedDevice device;
  device.press(key);
  Program program(device);
  program.run();
  // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
  // function with a result. The check on the next line then keeps a short run from reading past
  // the end.
  EXPECT_GE(device.shown.size(), 2U);
  return device.shown.size() >= 2 ? device.shown[1] : Screen{};
}

struct CoordinateKeyCase {
  const char* name;
  Key key;
};

class CoordinateKeyTest : public ::testing::TestWithParam<CoordinateKeyCase> {};

TEST_P(CoordinateKeyTest, AnyOtherKeyAsksForTheXCoordinate) {
  const Screen screen = screenAfterMenuKey(GetParam().key);
  // The menu prompt stands on row 19, so the question comes on row 20. Its 40 characters and the
  // "? " fill columns 1 to 42, which leaves the cursor at 43.
  EXPECT_EQ(screen.trimmedRowText(20), kXPrompt + "?");
  EXPECT_EQ(screen.cursor, (Cursor{20, 43, false}));
}

// Named and Alt keys arrive as code 0, which is no command. The last case is code 129, or 'a' (97)
// plus 32: taking off 32 once gives 'a', while a second time would give 'A' and open the command.
INSTANTIATE_TEST_SUITE_P(
    Keys, CoordinateKeyTest,
    ::testing::Values(CoordinateKeyCase{"Enter", Key::character(Key::kEnter)},
                      CoordinateKeyCase{"Space", Key::character(' ')}, CoordinateKeyCase{"Esc", Key::character(27)},
                      CoordinateKeyCase{"Digit", Key::character('7')}, CoordinateKeyCase{"LowerR", Key::character('r')},
                      CoordinateKeyCase{"UpperX", Key::character('X')}, CoordinateKeyCase{"Brace", Key::character('{')},
                      CoordinateKeyCase{"CodeZeroFromF1", Key::named(NamedKey::F1)},
                      CoordinateKeyCase{"CodeZeroFromUp", Key::named(NamedKey::Up)},
                      CoordinateKeyCase{"AltA", Key::alted('a')},
                      CoordinateKeyCase{"FoldsOnlyOnce", Key::character(static_cast<unsigned char>('a' + 32))}),
    [](const auto& info) { return std::string(info.param.name); });

class CommandKeyTest : public ::testing::TestWithParam<std::pair<char, const char*>> {};

TEST_P(CommandKeyTest, BothCasesReachTheCommand) {
  const auto [key, firstRowText] = GetParam();
  const Screen screen = screenAfterMenuKey(Key::character(static_cast<unsigned char>(key)));
  bool found = false;
  for (int row = 1; row <= kTextRows; ++row) {
    // Searching backwards from position 0 can match only there, so this asks whether the row
    // begins with the text.
    found = found || screen.trimmedRowText(row).rfind(firstRowText, 0) == 0;
  }
  EXPECT_TRUE(found) << "no row begins with \"" << firstRowText << "\"";
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandKeyTest,
                         ::testing::Values(std::pair{'a', " Press P for Phase"}, std::pair{'A', " Press P for Phase"},
                                           std::pair{'h', " Quorvel uses a vector summation"},
                                           std::pair{'H', " Quorvel uses a vector summation"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(std::string(1, info.param.first)); });

TEST(MainMenu, EveryActionComesBackToTheHomeScreenAndThePrompt) {
  ScriptedDevice device;
  // An h and a key to leave its text, an x with two empty coordinate replies and a key to leave
  // the result, then q. If a step took one key more or fewer, the later keys would be read at the
  // wrong waits.
  device.type("h").type(" ").type("x\n\n").type(" ").type("q");
  Program program(device);
  EXPECT_EQ(program.run(), 0);
  EXPECT_TRUE(device.scriptDone());
  const Screen& last = program.console().screen();
  EXPECT_EQ(last.trimmedRowText(2), "                       Quorvel");
  EXPECT_EQ(promptRow(last), 19);
}

}  // namespace
}  // namespace quorvel
