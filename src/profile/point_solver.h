#pragma once

#include <string>

#include "engine/ellipse.h"
#include "engine/field_solver.h"
#include "model/line_model.h"
#include "profile/limits.h"

namespace quorvel::profile {

// What became of a point: its field, or why there is none to show.
enum class PointStatus {
  Ok,
  InsideConductor,  // within the radius of a conductor carrying current
  BeyondRange,      // the report could not show the field there
};

// The word the CSV gives a status: "ok", "inside-conductor", "beyond-range".
[[nodiscard]] std::string_view statusWord(PointStatus status);

// Why the field beyond range could not be shown.
enum class RangeCause {
  None,
  OnConductor,       // the point lies exactly on `slot`
  NearConductor,     // so close to `slot` that its term overflows
  CurrentsTooLarge,  // no conductor is near enough to explain it
};

// The field at one point. Every value is stored as a single; all are 0
// unless the status is Ok.
struct PointField {
  ObservationPoint point;  // as solved
  PointStatus status = PointStatus::Ok;
  RangeCause cause = RangeCause::None;
  int slot = 0;           // the conductor the point is inside, on or near; 0 for none
  float resultantMg = 0;  // the report's mean field
  float resultantUt = 0;  // the same in microtesla
  float maxMg = 0;        // the RMS axes of the field ellipse
  float minMg = 0;
  float limitRatio = 0;  // the resultant or the maximum field over the limit
};

// Why a point has no field, as a clause ("the point lies inside the upper
// left transmission conductor"); empty for a point with a field.
[[nodiscard]] std::string pointClause(const PointField& field);

struct SolverSettings {
  float limitMg = 2000;
  LimitOn limitOn = LimitOn::Resultant;
  float radiusM = 0.01F;  // a conductor's radius
};

// Solves points for one pole, each exactly as the interactive program's
// first report after start-up: the pole's table as start-up and the ADJUST
// dialogues leave it, the neutral history and crest at zero, the same
// twelve steps and the same mean. The pole is prepared once, for the first
// solve of a fresh run, and every point is solved from it. A point within
// the radius of a conductor carrying current is not solved.
class PointSolver {
 public:
  PointSolver(const ConductorTable& pole, SolverSettings settings);

  [[nodiscard]] PointField solve(ObservationPoint point) const;

 private:
  // The conductor carrying current whose radius holds the point, or 0.
  [[nodiscard]] int conductorHolding(ObservationPoint point) const;

  PreparedPole prepared_;
  SolverSettings settings_;
};

}  // namespace quorvel::profile
