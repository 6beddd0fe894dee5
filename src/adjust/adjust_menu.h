#pragma once

#include "console/assignments_screen.h"
#include "console/console.h"
#include "flow/entry.h"
#include "model/line_model.h"

namespace quorvel {

// The ADJUST menu: P phases, I currents, A arms, H heights, E back to the
// home screen. Every change goes straight into the conductor table.
class AdjustMenu {
 public:
  AdjustMenu(Console& console, LineModel& line, Entry& entry, AssignmentsScreen& assignments)
      : console_(console), line_(line), entry_(entry), assignments_(assignments) {}

  void adjustMenu();
  void adjustPhases();
  void adjustCurrents();
  void adjustArms();
  void adjustHeights();

 private:
  Console& console_;
  LineModel& line_;
  Entry& entry_;
  AssignmentsScreen& assignments_;
};

}  // namespace quorvel
