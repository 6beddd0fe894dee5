#pragma once

#include <map>
#include <string>

#include "console/screen.h"

// The plain-text transcript written when the output is not a terminal:
// append-only UTF-8 with no escape sequence, one line per screen row,
// trailing blanks removed, and a line holding a form feed for each cleared
// screen.
//
// A row is written once it is finished, when the cursor leaves it; a row
// finished again unchanged (the first row of a reply that runs past column
// 80, left again each time the reply is shown anew) is not written again.
// Before each wait for a key, the part of the cursor's row left of the
// cursor that is not yet out (a prompt, "? ", the typing so far) is written
// without a line end, so that a program reading the pipe sees the prompt;
// when the row is finished, only the rest follows, then the line end.
// Trailing blanks go out before a wait only with the first part of a row
// (the blank after a prompt's "?"): blanks typed later wait for what
// follows them, so a finished row ends with no typed blank. If the part
// already out no longer matches the row (the typing was edited), the
// finished row is written again, whole, on a line of its own.
//
// Pure: each call returns the text to append.

namespace quorvel {

class Transcript {
 public:
  // The cursor is leaving `row`.
  [[nodiscard]] std::string rowFinished(const Screen& screen, int row);
  // The text area has just been cleared.
  [[nodiscard]] std::string screenCleared();
  // The program is about to wait for a key.
  [[nodiscard]] std::string beforeWait(const Screen& screen);
  // The program is ending on this screen.
  [[nodiscard]] std::string finish(const Screen& screen);

 private:
  std::string takeHeldBlankLine();
  // Ends the line of the cursor's row part already out: something else is
  // written before its row is finished, and it will be written whole.
  std::string cutWrittenPart();

  // The code page 437 text of the cursor's row already out, blanks kept.
  std::string written_;
  int writtenRow_ = 0;
  long writtenScroll_ = 0;
  // The part out no longer matches the row.
  bool diverged_ = false;
  // The text of each row written as finished, by its line since the last
  // clear (row + scroll count, so that a scroll keeps it), while it is on
  // the screen.
  std::map<long, std::string> finishedRows_;
  // A finished blank row is held back: if a clear follows at once, it was
  // only the row the cursor stood on, and the form feed replaces it.
  bool blankLineHeld_ = false;
};

}  // namespace quorvel
