#pragma once

#include <string>

#include "terminal/charset.h"

// Writes the escape sequences of an ANSI terminal into a buffer, and keeps
// what the terminal last received, so that a colour or a cursor move is
// sent only when it changes anything.

namespace quorvel {

class EscapeWriter {
 public:
  EscapeWriter(std::string& out, OutputCharset charset, int columns)
      : out_(out), charset_(charset), columns_(columns) {}

  // Clears the whole terminal in its own default colours.
  void clearAll();
  // Rows and columns count from 1.
  void moveTo(int row, int column);
  // Colours in the PC text palette: foreground 0-15, background 0-15 (the
  // screen uses 0-7; the frame may take any border colour).
  void setColours(int foreground, int background);
  // Writes one code page 437 character at the cursor.
  void put(unsigned char code);
  // Back to the terminal's own colours.
  void resetColours();
  // Moves the full-width rows `top` to `bottom` up by `rows`, the rows
  // brought in at the bottom being blank: a scroll region around them, line
  // feeds at its bottom margin (the most widely understood way to scroll
  // it), and the region reset to the whole terminal, all in one call so that
  // no update ends with a region set. The line feeds are sent in column 1,
  // so a terminal driver that adds a carriage return changes nothing.
  // Setting or resetting the region homes the cursor; its position is then
  // taken as unknown.
  void scrollUp(int top, int bottom, int rows);

  // What the terminal last received; the renderer carries it from one
  // update to the next.
  struct State {
    int row = 0;  // 0: not known
    int column = 0;
    int foreground = -1;  // -1: not known
    int background = -1;
  };
  [[nodiscard]] const State& state() const { return state_; }
  void setState(const State& state) { state_ = state; }

 private:
  std::string& out_;
  OutputCharset charset_;
  int columns_;
  State state_;
};

// The ANSI colour number (0-7) of a PC palette colour's base hue: the two
// orders differ (PC blue 1 is ANSI 4, PC red 4 is ANSI 1, and so on).
[[nodiscard]] int ansiColour(int pcColour);

}  // namespace quorvel
