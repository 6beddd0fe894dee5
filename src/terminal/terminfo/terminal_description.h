#pragma once

#include <optional>
#include <string>

#include "terminal/terminal_capabilities.h"

// The terminal's own description, read once at start-up from its terminfo
// entry (through libtinfo), and what the program makes of it: the
// capabilities the renderer draws with, or, where the screen cannot be
// drawn (terminfo does not know the terminal, or it cannot address the
// cursor), the reason to write the plain transcript instead.

namespace quorvel {

// What terminfo says of a terminal, as far as the program asks.
struct TerminfoEntry {
  bool backgroundColourErase = false;  // bce
  int colours = -1;                    // colors; negative when absent
  bool cursorAddress = false;          // cup
};

struct TerminalDescription {
  // Empty when the screen cannot be drawn.
  std::optional<TerminalCapabilities> capabilities;
  // Why not, as one line for standard error.
  std::string refusal;
};

// The decision alone, from a terminal's name and its entry (empty when
// terminfo does not know it). `noColour`: NO_COLOR set and not empty.
[[nodiscard]] TerminalDescription describeTerminal(const std::string& name, const std::optional<TerminfoEntry>& entry,
                                                   bool noColour);

// Reads the entry of `name` from terminfo; empty when there is none.
[[nodiscard]] std::optional<TerminfoEntry> readTerminfo(const std::string& name);

// The description of the terminal the program runs in, from the
// environment's TERM and NO_COLOR.
[[nodiscard]] TerminalDescription describeOutputTerminal();

}  // namespace quorvel
