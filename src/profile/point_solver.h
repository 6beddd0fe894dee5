#pragma once

#include <optional>
#include <string>

#include "engine/ellipse.h"
#include "engine/field_solver.h"
#include "model/line_model.h"

namespace quorvel::profile {

// The field at one point.
struct PointField {
  ObservationPoint point;
  float resultantMg = 0;  // the report's mean field, as a single
  double resultantUt = 0;
  FieldEllipse ellipse;
  double limitRatio = 0;  // ellipse.maxMg over the limit
  // Why the report could not show the field there (the point on, or too
  // close to, a conductor that carries current, or a field beyond range), as
  // a clause; the values are then 0.
  std::optional<std::string> skipped;
};

// Solves points for one pole, each exactly as the interactive program's
// first report after start-up: the pole's table as start-up and the ADJUST
// dialogues leave it, the neutral history and crest at zero, the same
// twelve steps and the same mean. The pole is prepared once, for the first
// solve of a fresh run, and every point is solved from it.
class PointSolver {
 public:
  PointSolver(const ConductorTable& pole, double limitMg);

  [[nodiscard]] PointField solve(ObservationPoint point) const;

 private:
  PreparedPole prepared_;
  double limitMg_;
};

}  // namespace quorvel::profile
