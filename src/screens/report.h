#pragma once

#include "console/console.h"
#include "engine/field_solver.h"
#include "engine/field_steps.h"
#include "engine/step_magnitudes.h"
#include "model/line_model.h"

namespace quorvel {

// The Problem Solution screen: the field at the twelve steps of the cycle
// and the mean field at the point, then one key.
//
// When the field cannot be shown, one line takes the place of the rows and
// the mean: it names the conductor carrying current that the point lies on
// or too close to, or else says that the field is beyond range (and, when
// no conductor is close, that the currents are too large).
class Report {
 public:
  Report(Console& console, LineModel& line, FieldSolver& solver) : console_(console), line_(line), solver_(solver) {}

  // Solves the field at the point for the run's table and neutral history,
  // keeps the new history and the crest, and shows the screen.
  void solveAndReport(ObservationPoint point);

 private:
  void printHeader();
  void printRows(const FieldStepTable& steps, const StepMagnitudes& magnitudes);
  void printMean(float meanEmf, ObservationPoint point);
  void printBeyondRange(const NearestConductor& nearest);

  Console& console_;
  LineModel& line_;
  FieldSolver& solver_;
};

}  // namespace quorvel
