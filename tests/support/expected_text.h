/*
 * Holds the expected wording of the home screen, the help page and two prompts, as constants that
 * a test compares with what a screen shows. Each element of a Rows list is one screen row from the
 * top, so a list can be set directly against the result of rowsOf in scripted_device.h, which
 * trims and converts rows the same way. Vectors compare by length as well as by content, so the
 * range of rows asked for has to match the list. The degree and micro signs take two bytes each in
 * UTF-8, so the size of a string is not its width in columns.
 */
#pragma once

#include <string>
#include <vector>

// Texts of the screens as the user reads them (UTF-8, trailing blanks
// removed), written out once for every test that checks a screen.

namespace quorvel::testing {

using Rows = std::vector<std::string>;

// The blank at the front is part of the expected text, because trimming takes blanks off the end
// of a row only. The text is plain ASCII, so it reads the same in code page 437 and in UTF-8.
inline const std::string kMenuPrompt = " Press A to adjust factors, H for help, Q to quit, other keys continue:";
// Two letters mean something else here than in the menu prompt: A is the arm instead of adjusting,
// and H is the height instead of help. A test that types keys has to know which prompt is up.
inline const std::string kAdjustPrompt =
    " Press P for Phase, I for current, A for arm, H for height or E to exit ADJUST:";

// The home screen with the default table, rows 1 to 18, in meters.
inline const Rows kDefaultMeters = {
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
};

// The same table in feet, rows 1 to 19: the feet form ends with an empty row.
inline const Rows kDefaultFeet = {
    "",
    "                       Quorvel",
    "",
    "                       Transmission Line Assignments",
    "  Upper left     Phase 120°   Amps   0.00    Arm  -8.00    Height  70.00",
    "  Middle left    Phase 0°     Amps   0.00    Arm  -8.00    Height  57.50",
    "  Lower left     Phase 240°   Amps   0.00    Arm  -8.00    Height  45.00",
    "  Upper right    Phase 240°   Amps   0.00    Arm   8.00    Height  70.00",
    "  Middle right   Phase 0°     Amps   0.00    Arm   8.00    Height  57.50",
    "  Lower right    Phase 120°   Amps   0.00    Arm   8.00    Height  45.00",
    "",
    "                       Distribution Line Assignments",
    "  Left           Phase 120°   Amps  35.00    Arm  -3.50    Height  30.00",
    "  Middle         Phase 0°     Amps   0.00    Arm   3.50    Height  30.00",
    "  Right          Phase 240°   Amps   0.00    Arm   3.50    Height  25.50",
    "  Neutral        Peak  120°   Amps   0.00    Arm   2.00    Height  20.00",
    "  Underground    Peak  0°     Amps   0.00    Arm   0.00    Height  -2.00",
    "                                             Measurements are in feet.",
    "",
};

// The help page: its fixed lines 1 to 17, exactly as they read...
inline const Rows kHelpFixedLines = {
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
};

// ...and the credits, lines 18 to 23.
inline const Rows kHelpCredits = {
    "      7. Adapted from an earlier program; credit to it and its original author.",
    "         It calculated the magnetic field of power lines at a chosen point.",
    "         Quorvel carries that program over to today's terminals.",
    "         The author's field of work: the magnetic fields of power lines.",
    "      8. Later enhancements are credited to the maintainers of Quorvel.",
    "         Contact: see the README of the Quorvel project.",
};

// The whole help page: rows 1 to 24.
inline Rows helpPage() {
  // A copy, since the constant is shared by every test that includes this header and must keep its
  // 17 lines.
  Rows rows = kHelpFixedLines;
  // Appending after the 17 fixed lines puts the six credits on rows 18 to 23. The source is a
  // different vector, so its iterators stay valid even if rows has to grow.
  rows.insert(rows.end(), kHelpCredits.begin(), kHelpCredits.end());
  // The prompt comes last, as row 17 + 6 + 1 = 24. A line added to either list above would push it
  // down.
  rows.emplace_back("Any key continues");
  return rows;
}

}  // namespace quorvel::testing
