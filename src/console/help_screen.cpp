#include "console/help_screen.h"

// PLACEHOLDER until the help page lands: nothing visible.
namespace quorvel {

void HelpScreen::showHelp() { assignments_.clearAndShowAssignments(); }

}  // namespace quorvel
