#pragma once

#include <string>

#include "terminal/charset.h"
#include "terminal/terminal_capabilities.h"

// Writes the escape sequences of an ANSI terminal into a buffer, and keeps
// what the terminal last received, so that a colour or a cursor move is
// sent only when it changes anything.

namespace quorvel {

class EscapeWriter {
 public:
  EscapeWriter(std::string& out, OutputCharset charset, int columns, ColourDepth colours = ColourDepth::Sixteen)
      : out_(out), charset_(charset), columns_(columns), colours_(colours) {}

  // Clears the whole terminal in its own default colours.
  void clearAll();
  // Clears the whole terminal in a background colour (0-15), on a terminal
  // that erases in the current background.
  void clearAllIn(int background);
  // Rows and columns count from 1.
  void moveTo(int row, int column);
  // Colours in the PC text palette: foreground 0-15, background 0-15 (the
  // screen uses 0-7; the frame may take any border colour). With eight
  // colours a bright foreground is sent as bold of its base colour and a
  // bright background as its base colour; with none nothing is sent.
  void setColours(int foreground, int background);
  // The background alone, for erasing in it.
  void setBackground(int background);
  // Erases `count` cells from the cursor on (ECH), or the rest of the
  // terminal's row (EL), in the current background on a terminal that
  // erases so. The cursor stays.
  void eraseCells(int count);
  void eraseToEndOfRow();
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
  // Moves them down, the rows brought in at the top being blank: the same
  // region, reverse index (RI) at its top margin, and the region reset.
  void scrollDown(int top, int bottom, int rows);

  // What the terminal last received; the renderer carries it from one
  // update to the next.
  struct State {
    int row = 0;  // 0: not known
    int column = 0;
    // The colours as sent, in ANSI numbers (0-15); -1: not known.
    int foreground = -1;
    int background = -1;
    int bold = -1;  // with eight colours: 0 or 1; -1: not known
  };
  [[nodiscard]] const State& state() const { return state_; }
  void setState(const State& state) { state_ = state; }

 private:
  // The ANSI number (0-15) a PC background colour goes out as.
  [[nodiscard]] int sentBackground(int background) const;
  // SGR parameters: a colour (0-15) from its base (30 or 40), after a ";"
  // when `separate`; a number in decimal.
  void appendColour(int colour, int base, bool separate);
  void appendNumber(int n);

  std::string& out_;
  OutputCharset charset_;
  int columns_;
  ColourDepth colours_;
  State state_;
};

// The ANSI colour number (0-7) of a PC palette colour's base hue: the two
// orders differ (PC blue 1 is ANSI 4, PC red 4 is ANSI 1, and so on).
[[nodiscard]] int ansiColour(int pcColour);

}  // namespace quorvel
