#pragma once

#include <string>

#include "console/console.h"
#include "model/line_model.h"

// The entry of typed replies. Every reply is typed after the input mark "? "
// on the line where the caller printed its prompt.

namespace quorvel {

class Entry {
 public:
  // `unit` is the run's unit, which a suffixed length reply switches.
  Entry(Console& console, Unit& unit) : console_(console), unit_(unit) {}

  // Reads one reply at the cursor, with echo and editing, and returns its
  // item; asks again with "Redo from start" until the reply is acceptable.
  // Ctrl+C ends the run.
  [[nodiscard]] std::string readReply();
  // The plain entry, for phases and currents.
  [[nodiscard]] std::string enterText();
  // A length with an optional unit suffix (f, F, m, M) that switches the
  // unit; returns the empty item or the number text of the meters.
  [[nodiscard]] std::string enterLength();

 private:
  Console& console_;
  Unit& unit_;
};

}  // namespace quorvel
