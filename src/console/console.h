#pragma once

#include <optional>
#include <string_view>

#include "console/console_device.h"
#include "console/key.h"
#include "console/screen.h"

// The console: the screen model with the operations every screen is built
// from. Screens are drawn top to bottom with no cursor addressing; where a
// text lands follows from these rules alone:
//
// - A character is written at the cursor; in column 80 the cursor enters the
//   line-full state, and the next character first ends the line.
// - Ending the line moves to column 1 of the next row; on row 24 the text
//   area scrolls up one row instead, and row 24 comes up blank.
// - An item (printText, or a printed number) that is longer than the room
//   left on the row, and does not start at column 1, first ends the line.
// - Print zones are 14 columns wide and begin at columns 1, 15, 29, 43 and
//   57; the NextZone ending moves to the next one, or ends the line when no
//   whole zone is left after it.

namespace quorvel {

enum class Ending { NoBreak, NextZone, EndLine };

// Thrown to end the run from wherever it stands; the entry point catches it,
// hands the terminal back and exits with the status.
struct RunEnded {
  int status = 0;
};

class Console {
 public:
  explicit Console(ConsoleDevice& device) : device_(device) {}

  // Text written from now on takes these colours; a given border colour
  // changes the border at once.
  void setColours(int foreground, int background, std::optional<int> border = std::nullopt);
  // Blanks rows 1 to 24 in the current colours; the cursor goes home.
  void clearScreen();
  // Prints one item by the item rule, then applies the ending.
  void printText(std::string_view text, Ending ending);
  // One key, no echo: the character it gives, or code 0 for a key that
  // gives none. Ends the run (status 0) when the input has ended.
  char readKey();

  // The pieces the line input and the number printing build on.
  void writeChar(unsigned char ch);
  void endLine();
  // Moves the cursor within the text area, leaving the line-full state;
  // column 81 stands for the line-full state of column 80.
  void moveCursor(int row, int column);
  // The next key press, as decoded; ends the run at the end of input.
  Key waitKey();
  void bell();
  // The program is ending: lets the device show the last screen.
  void finish();

  [[nodiscard]] const Screen& screen() const { return screen_; }
  // The cursor column counted from 0, the line-full state counting as 80.
  [[nodiscard]] int cursorOffset() const;

 private:
  void scrollTextArea();

  ConsoleDevice& device_;
  Screen screen_;
};

}  // namespace quorvel
