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

void AdjustMenu::adjustMenu() {
  for (;;) {
    switch (menuKey()) {
      case 'P':
        adjustPhases();
        break;
      case 'I':
        adjustCurrents();
        break;
      case 'A':
        adjustArms();
        break;
      case 'H':
        adjustHeights();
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
