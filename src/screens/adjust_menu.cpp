#include "screens/adjust_menu.h"

#include "reply/menu_key.h"

namespace quorvel {

namespace {

// Every code above this loses 32: p, i, a, h and e become commands, and any
// other code above it becomes a key that matches none.
constexpr unsigned char kAdjustFoldAbove = 'Z';

constexpr std::string_view kPrompt = " Press P for Phase, I for current, A for arm, H for height or E to exit ADJUST:";

}  // namespace

void AdjustMenu::adjustMenu() {
  for (;;) {
    console_.printText(kPrompt, Ending::EndLine);
    line_.keyPressed = foldMenuKey(console_.readKey(), kAdjustFoldAbove);
    const std::string& key = line_.keyPressed;
    if (key == "P") {
      adjustPhases();
    } else if (key == "I") {
      adjustCurrents();
    } else if (key == "A") {
      adjustArms();
    } else if (key == "H") {
      adjustHeights();
    } else if (key == "E") {
      assignments_.clearAndShowAssignments();
      return;
    } else {
      console_.printText("Input error", Ending::EndLine);
    }
  }
}

}  // namespace quorvel
