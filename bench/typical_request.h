#pragma once

#include <string>
#include <vector>

#include "console/key.h"
#include "console/screen.h"
#include "terminal/renderer.h"

// The typical request played through the Program on a device that draws
// with the real renderer, as the terminal device does before every wait, on
// an 80x25 UTF-8 xterm-256color terminal, keeping every update: the screen before and
// after, the renderer as it stood, and the bytes it wrote.

namespace quorvel::bench {

inline constexpr int kTerminalColumns = 80;
inline constexpr int kTerminalRows = 25;
// What terminfo says of xterm-256color: it erases in the current
// background, and has the sixteen colours.
inline constexpr TerminalCapabilities kTerminalCapabilities{true, ColourDepth::Sixteen};

// One key of a script and the name of the screen change it belongs to.
struct Step {
  Key key;
  std::string transition;
};

struct Update {
  std::string transition;
  bool first = false;  // the terminal's contents were unknown before it
  // The renderer as it stood before.
  Renderer renderer{OutputCharset::Utf8, kTerminalColumns, kTerminalRows, kTerminalCapabilities};
  Screen previous;
  Screen next;
  std::string bytes;
};

// The steps of the typical request: start-up, the coordinates 80f and 6f,
// the report, the return to the home screen, one ADJUST dialogue (the
// currents, every value kept) and back, the help page and back, and Q.
[[nodiscard]] std::vector<Step> typicalRequest();

// The transitions in the order they first happen.
[[nodiscard]] std::vector<std::string> transitionsOf(const std::vector<Step>& steps);

// Runs the Program over the steps and returns every update it drew. The
// first update belongs to "start-up".
[[nodiscard]] std::vector<Update> recordUpdates(const std::vector<Step>& steps);

}  // namespace quorvel::bench
