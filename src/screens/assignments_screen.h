#pragma once

#include "console/console.h"
#include "model/line_model.h"

namespace quorvel {

// The home screen: every conductor slot with its phase, current, arm and
// height, and the unit of the lengths.
class AssignmentsScreen {
 public:
  AssignmentsScreen(Console& console, const LineModel& line) : console_(console), line_(line) {}

  // Draws the screen at the cursor, without clearing.
  void showAssignments();
  // Clears the screen, then draws it.
  void clearAndShowAssignments();

 private:
  Console& console_;
  const LineModel& line_;
};

}  // namespace quorvel
