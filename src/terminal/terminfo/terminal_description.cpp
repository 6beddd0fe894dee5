#include "terminal/terminfo/terminal_description.h"

#include <cstdint>
#include <cstdlib>

// term.h defines macros named after every capability (columns, lines, bell,
// ...): it comes last and only here.
#include <term.h>

namespace quorvel {

TerminalDescription describeTerminal(const std::string& name, const std::optional<TerminfoEntry>& entry,
                                     bool noColour) {
  TerminalDescription description;
  if (name.empty()) {
    description.refusal = "TERM is not set, so the screen cannot be drawn: writing a plain transcript";
  } else if (!entry) {
    description.refusal = "terminfo has no entry for '" + name + "': writing a plain transcript";
  } else if (!entry->cursorAddress) {
    description.refusal = "the terminal '" + name + "' cannot move the cursor: writing a plain transcript";
  } else {
    description.capabilities =
        TerminalCapabilities{entry->backgroundColourErase, colourDepthFor(entry->colours, noColour)};
  }
  return description;
}

std::optional<TerminfoEntry> readTerminfo(const std::string& name) {
  if (name.empty()) {
    return std::nullopt;
  }
  // The entry is only read: no file descriptor is given, so nothing asks
  // the terminal for its size and nothing is written to it.
  int status = 0;
  TERMINAL* const previous = cur_term;
  if (setupterm(name.c_str(), -1, &status) != 0 || status != 1) {
    return std::nullopt;
  }
  TerminfoEntry entry;
  entry.backgroundColourErase = tigetflag("bce") > 0;
  entry.colours = tigetnum("colors");
  // Absent (null) or cancelled in the entry ((char*)-1): no addressing.
  const char* cup = tigetstr("cup");
  entry.cursorAddress = cup != nullptr && reinterpret_cast<std::intptr_t>(cup) != -1;
  del_curterm(set_curterm(previous));
  return entry;
}

TerminalDescription describeOutputTerminal() {
  const char* term = std::getenv("TERM");
  const char* noColour = std::getenv("NO_COLOR");
  const std::string name = term != nullptr ? term : "";
  return describeTerminal(name, readTerminfo(name), noColour != nullptr && *noColour != '\0');
}

}  // namespace quorvel
