#pragma once

#include "console/console.h"
#include "model/line_model.h"
#include "screens/assignments_screen.h"

namespace quorvel {

// The help page: one screen of text, one key, then the home screen.
class HelpScreen {
 public:
  HelpScreen(Console& console, LineModel& line, AssignmentsScreen& assignments)
      : console_(console), line_(line), assignments_(assignments) {}

  void showHelp();

 private:
  Console& console_;
  LineModel& line_;
  AssignmentsScreen& assignments_;
};

}  // namespace quorvel
