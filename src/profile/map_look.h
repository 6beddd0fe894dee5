#pragma once

#include "pictures/heat_map.h"

// How the terminal map is drawn where it is shown: its colours and width.
// The program asks the environment; these rules decide.

namespace quorvel::profile {

struct MapLook {
  pictures::ColourMode mode = pictures::ColourMode::plain;
  int width = 80;
};

// Plain when NO_COLOR is set and not empty or the output is not a terminal;
// 256 colours when TERM ends in "-256color" or COLORTERM is set; else the
// 16 basic colours. A variable that is not set is nullptr.
[[nodiscard]] pictures::ColourMode colourModeFor(bool outputIsTerminal, const char* noColor, const char* term,
                                                 const char* colorTerm);

// The terminal's columns when known (above 0), else COLUMNS when it is a
// positive number, else 80.
[[nodiscard]] int mapWidthFor(int terminalColumns, const char* columns);

}  // namespace quorvel::profile
