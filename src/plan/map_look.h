#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "pictures/heat_map.h"

// How the terminal map is drawn where it is shown: its colours and width.
// The program asks the environment; these rules decide.

namespace quorvel::profile {

struct MapLook {
  pictures::ColourMode mode = pictures::ColourMode::plain;
  int width = 80;
  int rows = 0;  // the terminal's lines, 0 when standard output is none
  // Where a note on the map goes when the terminal is too small to show it
  // whole (standard error); none to keep it.
  std::function<void(const std::string& note)> note;
};

// The note when a map of `lines` lines is taller than the terminal's
// `rows`, or nothing.
[[nodiscard]] std::optional<std::string> tooSmallNote(std::size_t lines, int rows);

// Plain when NO_COLOR is set and not empty or the output is not a terminal;
// 256 colours when TERM ends in "-256color" or COLORTERM is set; else the
// 16 basic colours. A variable that is not set is nullptr.
[[nodiscard]] pictures::ColourMode colourModeFor(bool outputIsTerminal, const char* noColor, const char* term,
                                                 const char* colorTerm);

// The terminal's columns when known (above 0), else COLUMNS when it is a
// positive number, else 80.
[[nodiscard]] int mapWidthFor(int terminalColumns, const char* columns);

}  // namespace quorvel::profile
