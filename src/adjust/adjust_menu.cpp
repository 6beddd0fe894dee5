#include "adjust/adjust_menu.h"

// PLACEHOLDER until ADJUST lands: straight back to the home screen.
namespace quorvel {

void AdjustMenu::adjustMenu() { assignments_.clearAndShowAssignments(); }
void AdjustMenu::adjustPhases() {}
void AdjustMenu::adjustCurrents() {}
void AdjustMenu::adjustArms() {}
void AdjustMenu::adjustHeights() {}

}  // namespace quorvel
