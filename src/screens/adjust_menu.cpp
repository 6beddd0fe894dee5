#include "screens/adjust_menu.h"

#include "reply/menu_key.h"

namespace quorvel {

namespace {

// Every code above this loses 32: p, i, a, h and e become commands, and any
// other code above it becomes a key that matches none.
constexpr unsigned char kAdjustFoldAbove = 'Z';

constexpr std::string_view kPrompt = " Press P for Phase, I for current, A for arm, H for height or E to exit ADJUST:";

}  // namespace

char AdjustMenu::menuKey() {
  console_.printText(kPrompt, Ending::EndLine);
  return foldMenuKey(console_.readKey(), kAdjustFoldAbove);
}

// Runs one dialogue; a run that ends inside it (Ctrl+C at a reply, the end
// of input) leaves the table as it stood before the dialogue began, so that
// what the run hands on is never a half-changed group.
void AdjustMenu::finishedOrUndone(void (AdjustMenu::*dialogue)()) {
  const ConductorTable before = line_.table;
  try {
    (this->*dialogue)();
  } catch (const RunEnded&) {
    line_.table = before;
    throw;
  }
}

void AdjustMenu::adjustMenu() {
  for (;;) {
    switch (menuKey()) {
      case 'P':
        finishedOrUndone(&AdjustMenu::adjustPhases);
        break;
      case 'I':
        finishedOrUndone(&AdjustMenu::adjustCurrents);
        break;
      case 'A':
        finishedOrUndone(&AdjustMenu::adjustArms);
        break;
      case 'H':
        finishedOrUndone(&AdjustMenu::adjustHeights);
        break;
      case 'E':
        assignments_.clearAndShowAssignments();
        return;
      default:
        console_.printText("Input error", Ending::EndLine);
        break;
    }
  }
}

}  // namespace quorvel
