/*
 * Runs the interactive session from the first screen to the exit status. The parts work on one
 * console and one line model, so a change made through the ADJUST menu is seen by the report and
 * the assignments screen. The main menu loops until an exception leaves it, and RunEnded is the
 * one that run turns into a status.
 */
#include "app/program.h"

#include "reply/menu_key.h"
#include "values/length_reply.h"

namespace quorvel {

namespace {

constexpr int kYellow = 14;
constexpr int kLightGreen = 10;
constexpr int kBlue = 1;
constexpr int kGreen = 2;

// Menus fold a key to upper case by taking 32 off every code above this.
constexpr unsigned char kMainMenuFoldAbove = 'Q';

}  // namespace

Program::Program(ConsoleDevice& device, const std::optional<ConductorTable>& startingPole)
    : startingPole_(startingPole),
      console_(device),
      entry_(console_, line_.unit),
      report_(console_, line_, solver_),
      assignments_(console_, line_),
      help_(console_, assignments_),
      adjust_(console_, line_, entry_, assignments_) {}

int Program::run() {
  try {
    console_.setColours(kYellow, kBlue, kGreen);
    console_.clearScreen();
    line_.loadDefaults();
    // Comes after loadDefaults, which would otherwise overwrite it; only the table is replaced, so
    // the rest of the line keeps its defaults.
    if (startingPole_) {
      line_.table = *startingPole_;
    }
    assignments_.showAssignments();
    mainMenu();
  } catch (const RunEnded& ended) {
    console_.finish();
    return ended.status;
  }
  return 0;
}

void Program::mainMenu() {
  for (;;) {
    console_.setColours(kLightGreen, kBlue);
    console_.printText(" Press A to adjust factors, H for help, Q to quit, other keys continue:", Ending::NoBreak);
    console_.setColours(kYellow, kBlue, kGreen);
    // With the limit at 'Q' (81), 'q' (113) folds to 81 and 'a' (97) to 65, while a typed 'Q' is
    // not above the limit and stays as it is.
    const char key = foldMenuKey(console_.readKey(), kMainMenuFoldAbove);
    console_.printText("", Ending::EndLine);
    switch (key) {
      case 'Q':
        throw RunEnded{0};
      case 'A':
        adjust_.adjustMenu();
        break;
      case 'H':
        help_.showHelp();
        break;
      default:
        enterPoint();
        break;
    }
  }
}

ObservationPoint Program::readPoint() {
  console_.printText(" Distance to centerpole; X Coordinate  :", Ending::NoBreak);
  const float x = coordinateFrom(entry_.enterLength());
  console_.printText(" Distance above ground;  Y Coordinate  :", Ending::NoBreak);
  const float y = coordinateFrom(entry_.enterLength());
  return {x, y};
}

void Program::enterPoint() {
  // Both replies are read before the screen is cleared, so the assignments stay in view while the
  // user types.
  const ObservationPoint point = readPoint();
  console_.clearScreen();
  report_.solveAndReport(point);
  console_.printText("Any key continues", Ending::EndLine);
  assignments_.clearAndShowAssignments();
}

}  // namespace quorvel
