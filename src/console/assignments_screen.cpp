#include "console/assignments_screen.h"

// PLACEHOLDER until the home screen lands: nothing visible.
namespace quorvel {

void AssignmentsScreen::showAssignments() {}

void AssignmentsScreen::clearAndShowAssignments() {
  console_.clearScreen();
  showAssignments();
}

}  // namespace quorvel
