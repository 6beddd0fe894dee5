/*
 * Computes the magnetic field at single points around a pole that was prepared once, and words the
 * outcome for output. A point is first tested against the conductors; only one outside them all is
 * solved, and its result is then either classed as beyond range with a cause or reduced to the
 * mean, ellipse axes and limit ratio. Status, cause and slot are set together in solving, and the
 * clause is built from those three alone.
 */
#include "profile/point_solver.h"

#include "engine/field_solver.h"
#include "engine/step_magnitudes.h"
#include "model/precision.h"

namespace quorvel::profile {

std::string_view statusWord(PointStatus status) {
  switch (status) {
    case PointStatus::Ok:
      return "ok";
    case PointStatus::InsideConductor:
      return "inside-conductor";
    case PointStatus::BeyondRange:
      return "beyond-range";
  }
  return "ok";
}

std::string pointClause(const PointField& field) {
  // Slot 0 means no conductor, so no name is looked up for it.
  const std::string name(field.slot == 0 ? "" : conductorName(field.slot));
  if (field.status == PointStatus::InsideConductor) {
    return "the point lies inside the " + name;
  }
  if (field.status == PointStatus::Ok) {
    return "";
  }
  switch (field.cause) {
    case RangeCause::OnConductor:
      return "the point lies on the " + name;
    case RangeCause::NearConductor:
      return "the point lies too close to the " + name;
    case RangeCause::CurrentsTooLarge:
      return "the field is beyond range: the currents are too large";
    case RangeCause::None:
      break;
  }
  return "the field is beyond range";
}

PointSolver::PointSolver(const ConductorTable& pole, SolverSettings settings)
    : prepared_(FieldSolver().preparePole(pole, NeutralHistory{})), settings_(settings) {}

// Compares squared distances, which spares a square root. The radius itself counts as inside. When
// several conductors hold the point the nearest wins, and on a tie the earlier position stays.
int PointSolver::conductorHolding(ObservationPoint point) const {
  const Extended radiusSq = ext(settings_.radiusM) * ext(settings_.radiusM);
  int holding = 0;
  Extended nearestSq = 0;
  for (int p = 0; p < prepared_.positionCount; ++p) {
    const PreparedPole::Position& c = prepared_.positions[static_cast<std::size_t>(p)];
    // A conductor stands at x = -arm.
    const Extended dx = ext(point.x) + ext(c.armM);
    const Extended dy = ext(c.heightM) - ext(point.y);
    const Extended distSq = dx * dx + dy * dy;
    if (distSq <= radiusSq && (holding == 0 || distSq < nearestSq)) {
      holding = c.slot;
      nearestSq = distSq;
    }
  }
  return holding;
}

// The early returns leave the field values at their initial 0, so callers must look at the status
// before using them.
PointField PointSolver::solve(ObservationPoint point) const {
  PointField field;
  field.point = point;
  if (const int slot = conductorHolding(point); slot != 0) {
    field.status = PointStatus::InsideConductor;
    field.slot = slot;
    return field;
  }
  const FieldSolution solution = solvePoint(prepared_, point);
  const StepMagnitudes magnitudes = stepMagnitudes(withStepZeroGuard(solution.steps));
  // Either sign is enough: the solver's own flag, or a mean that could not be formed.
  if (solution.beyondRange || !magnitudes.meanEmf) {
    field.status = PointStatus::BeyondRange;
    const NearestConductor& nearest = solution.nearest;
    if (nearest.slot == 0) {
      field.cause = RangeCause::None;
    } else if (!nearest.explainsOverflow()) {
      // The slot stays 0 here, since the nearest conductor is not to blame and should not be
      // named.
      field.cause = RangeCause::CurrentsTooLarge;
    } else {
      field.cause = nearest.atPoint ? RangeCause::OnConductor : RangeCause::NearConductor;
      field.slot = nearest.slot;
    }
    return field;
  }
  const float mean = *magnitudes.meanEmf;
  field.resultantMg = mean;
  // Derived from the mean already rounded to single, so both units describe the same stored value:
  // 25 mG gives 2.5 µT.
  field.resultantUt = toSingle(ext(mean) / kMilligaussPerMicrotesla);
  // The ellipse comes from step 0 as summed, before the guard that keeps the
  // report's dipole angle off 0 / 0.
  const FieldEllipse ellipse = fieldEllipse(solution.steps.xVec, solution.steps.yVec);
  field.maxMg = toSingle(ellipse.maxMg);
  field.minMg = toSingle(ellipse.minMg);
  // The ratio follows the quantity the limit applies to. With a limit of 2000 mG, a checked field
  // of 500 mG gives 0.25, and above 1 the limit is exceeded.
  const float checked = settings_.limitOn == LimitOn::Max ? field.maxMg : field.resultantMg;
  field.limitRatio = toSingle(ext(checked) / ext(settings_.limitMg));
  return field;
}

}  // namespace quorvel::profile
