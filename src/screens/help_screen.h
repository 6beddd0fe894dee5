#pragma once

#include "console/console.h"
#include "screens/assignments_screen.h"

namespace quorvel {

// The help page: one screen of text, one key, then the home screen.
class HelpScreen {
 public:
  HelpScreen(Console& console, AssignmentsScreen& assignments) : console_(console), assignments_(assignments) {}

  void showHelp();

 private:
  Console& console_;
  AssignmentsScreen& assignments_;
};

}  // namespace quorvel
