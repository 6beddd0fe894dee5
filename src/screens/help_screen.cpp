/*
 * Shows one page of fixed text on a cleared screen, waits for a key and then hands over to the
 * home screen. The page text is built anew on each call, and nothing of it is kept in the object.
 */
#include "screens/help_screen.h"

#include <array>
#include <string>

#include "console/cp437.h"

namespace quorvel {

namespace {

constexpr int kYellow = 14;
constexpr int kBlue = 1;

// The page: 23 lines on rows 1 to 23, every one shorter than 80 characters
// so none wraps, and the key prompt on row 24. Nothing scrolls.
std::array<std::string, 23> pageLines() {
  // The array size is fixed at 23. Taking a line out without lowering it leaves an empty string at
  // the end, printed as a blank row; one line too many does not compile.
  return {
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
      std::string("      5. Output in both milligauss and microtesla (") + kMicroSign + "T).",
      std::string("      6. A magnetic dipole readout for each 30") + kDegreeSign + " segment.  This permits an ",
      "         obervation of dipole rotation at the selected X/Y coordinate.",
      "      7. Adapted from an earlier program; credit to it and its original author.",
      "         It calculated the magnetic field of power lines at a chosen point.",
      "         Quorvel carries that program over to today's terminals.",
      "         The author's field of work: the magnetic fields of power lines.",
      "      8. Later enhancements are credited to the maintainers of Quorvel.",
      "         Contact: see the README of the Quorvel project.",
  };
}

}  // namespace

void HelpScreen::showHelp() {
  console_.clearScreen();
  console_.setColours(kYellow, kBlue);
  // The array is a temporary, which the range-based loop keeps alive until its last line is
  // printed.
  for (const std::string& text : pageLines()) {
    console_.printText(text, Ending::EndLine);
  }
  // The 23 line ends before it bring the prompt to row 24. It has no line end of its own, so the
  // cursor waits behind the text.
  console_.printText("Any key continues", Ending::NoBreak);
  // Every key ends the page; which one is not looked at.
  console_.readKey();
  // The clearing form is needed here: showAssignments alone draws at the cursor, which still
  // stands at the bottom of the help page.
  assignments_.clearAndShowAssignments();
}

}  // namespace quorvel
