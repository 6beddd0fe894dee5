#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux_session.h"

namespace quorvel::e2e {
namespace {

using Rows = std::vector<std::string>;

const std::string kMenuPrompt = " Press A to adjust factors, H for help, Q to quit, other keys continue:";

// The home screen with the default table, and the main menu prompt below it.
const Rows kHomeScreen = {
    "",
    "                       Quorvel",
    "",
    "                       Transmission Line Assignments",
    "  Upper left     Phase 120°   Amps   0.00    Arm  -2.44    Height  21.34",
    "  Middle left    Phase 0°     Amps   0.00    Arm  -2.44    Height  17.53",
    "  Lower left     Phase 240°   Amps   0.00    Arm  -2.44    Height  13.72",
    "  Upper right    Phase 240°   Amps   0.00    Arm   2.44    Height  21.34",
    "  Middle right   Phase 0°     Amps   0.00    Arm   2.44    Height  17.53",
    "  Lower right    Phase 120°   Amps   0.00    Arm   2.44    Height  13.72",
    "",
    "                       Distribution Line Assignments",
    "  Left           Phase 120°   Amps  35.00    Arm  -1.07    Height   9.14",
    "  Middle         Phase 0°     Amps   0.00    Arm   1.07    Height   9.14",
    "  Right          Phase 240°   Amps   0.00    Arm   1.07    Height   7.77",
    "  Neutral        Peak  120°   Amps   0.00    Arm   0.61    Height   6.10",
    "  Underground    Peak  0°     Amps   0.00    Arm   0.00    Height  -0.61",
    "                                             Measurements are in meters.",
    kMenuPrompt,
};

const Rows kHelpPage = {
    " Quorvel uses a vector summation process to accurately",
    " calculate the magnetic field at any X/Y coordinate you choose.  Features",
    " include:",
    "      1. X coordinate selection:",
    "        a. Enter spatial value and f (80f) for processing in feet.",
    "        b. Enter spatial value and m (24.38m) for processing in meters.",
    "        c. Output is in feet or meters depending on the last f or m entry.",
    "      2. Y coordinate selection:",
    "      3. Adjustable problem input factors:",
    "        a. Phase in degrees; left and right are independent of each other.",
    "        b. Current in amperes; left and right are independent.",
    "        c. Height of current carriers; all are independent.",
    "        d. Length of pole arms, +/- values, all are independent.",
    "      4. Neutral phase and amperage dynamically set as problem is solved.",
    "      5. Output in both milligauss and microtesla (µT).",
    "      6. A magnetic dipole readout for each 30° segment.  This permits an",
    "         obervation of dipole rotation at the selected X/Y coordinate.",
    "      7. Adapted from an earlier program; credit to it and its original author.",
    "         It calculated the magnetic field of power lines at a chosen point.",
    "         Quorvel carries that program over to today's terminals.",
    "         The author's field of work: the magnetic fields of power lines.",
    "      8. Later enhancements are credited to the maintainers of Quorvel.",
    "         Contact: see the README of the Quorvel project.",
    "Any key continues",
};

TEST(ScreensInTmux, StartUpShowsTheHomeScreenWithThePromptBelowIt) {
  TmuxSession tmux;
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(kHomeScreen, &difference)) << difference;
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{19, 72}));
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(ScreensInTmux, HelpFillsTwentyFourRowsThenOneKeyLeadsHome) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("h");
  std::string difference;
  ASSERT_TRUE(tmux.waitForScreen(kHelpPage, &difference)) << difference;
  // Nothing scrolled: the first line is still on row 1, row 25 is blank.
  EXPECT_EQ(tmux.screen().at(0), kHelpPage.at(0));
  EXPECT_EQ(tmux.cursor(), (std::pair<int, int>{24, 18}));
  tmux.sendText("q");  // not interpreted: only ends the page
  EXPECT_TRUE(tmux.waitForScreen(kHomeScreen, &difference)) << difference;
  tmux.sendText("Q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

TEST(ScreensInTmux, HelpPageIsYellowOnBlue) {
  TmuxSession tmux;
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("H");
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  const auto cells = tmux.styledScreen();
  for (std::size_t row : {0U, 15U, 23U}) {
    EXPECT_EQ(cells.at(row).at(1).fg, 11) << "row " << row + 1;  // bright yellow
    EXPECT_EQ(cells.at(row).at(1).bg, 4) << "row " << row + 1;   // blue
  }
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

}  // namespace
}  // namespace quorvel::e2e
