#pragma once

#include <optional>

#include "console/console.h"
#include "engine/field_solver.h"
#include "engine/field_steps.h"
#include "model/line_model.h"
#include "reply/entry.h"
#include "screens/adjust_menu.h"
#include "screens/assignments_screen.h"
#include "screens/help_screen.h"
#include "screens/report.h"

namespace quorvel {

// The state of one run and its main loop. Made once at start-up; every
// routine works on the members here.
class Program {
 public:
  // `startingPole`, when given, is the table the run starts with in place
  // of the default one (the unit and the neutral's history start as ever).
  explicit Program(ConsoleDevice& device, const std::optional<ConductorTable>& startingPole = std::nullopt);

  // Start-up, then the main menu until Q. Returns the exit status; Ctrl+C
  // at a reply and the end of input end the run by RunEnded instead.
  int run();

  void mainMenu();
  // The coordinate dialogue: the X and Y prompts and their length replies,
  // each coordinate the meters plus 1E-05.
  [[nodiscard]] ObservationPoint readPoint();
  // The coordinate dialogue, then the report for the point.
  void enterPoint();

  [[nodiscard]] const LineModel& line() const { return line_; }
  [[nodiscard]] const Console& console() const { return console_; }

 private:
  std::optional<ConductorTable> startingPole_;
  LineModel line_;
  Console console_;
  Entry entry_;
  FieldSolver solver_;
  Report report_;
  AssignmentsScreen assignments_;
  HelpScreen help_;
  AdjustMenu adjust_;
};

}  // namespace quorvel
