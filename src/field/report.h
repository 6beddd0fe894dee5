#pragma once

#include "console/console.h"
#include "field/field_solver.h"
#include "model/line_model.h"

namespace quorvel {

// The Problem Solution screen: the field at the twelve steps of the cycle
// and the mean field at the point, then one key.
class Report {
 public:
  Report(Console& console, LineModel& line, FieldSolver& solver) : console_(console), line_(line), solver_(solver) {}

  void solveAndReport();

 private:
  Console& console_;
  LineModel& line_;
  FieldSolver& solver_;
};

}  // namespace quorvel
