#pragma once

#include "console/console.h"
#include "model/line_model.h"

// The entry of typed replies. Every reply is typed after the input mark "? "
// on the line where the caller printed its prompt.

namespace quorvel {

class Entry {
 public:
  Entry(Console& console, LineModel& line) : console_(console), line_(line) {}

  // Reads one reply at the cursor, with echo and editing, and stores its
  // item in entryText; asks again with "Redo from start" until the reply is
  // acceptable. Ctrl+C ends the run.
  void readReply();
  // The plain entry, for phases and currents.
  void enterText();
  // A length with an optional unit suffix (f, F, m, M) that switches the
  // unit mode; leaves entryText empty or the number text of the meters.
  void enterLength();

 private:
  Console& console_;
  LineModel& line_;
};

}  // namespace quorvel
