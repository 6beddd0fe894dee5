#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"
#include "reply/line_editor.h"

// The line input on the console: the reply is typed at the cursor, echoed
// and edited in place. The text may run past column 80 onto the next rows;
// when that scrolls the text area, the input follows its text upwards.

namespace quorvel {

class LineInput {
 public:
  explicit LineInput(Console& console) : console_(console) {}

  // Reads one line at the cursor until Enter, then moves the cursor to the
  // end of the text and ends the line. Ctrl+C shows "*Break*" on the line
  // below the text and ends the run with status 130.
  std::string readLine();

 private:
  // Writes the text over what was shown before, blanking a longer old text,
  // then puts the cursor at the editor's cursor.
  void redraw(const LineEditor& editor);
  void placeCursor(std::size_t index, std::size_t length);
  [[nodiscard]] int startRow() const;

  Console& console_;
  // Where the text starts: the cursor as the input found it, and the scroll
  // count then, so the row can be followed when the text area scrolls.
  Cursor start_;
  long startScroll_ = 0;
  std::size_t shownLength_ = 0;
};

}  // namespace quorvel
