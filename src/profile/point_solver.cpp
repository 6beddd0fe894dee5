#include "profile/point_solver.h"

#include <array>

#include "engine/field_solver.h"
#include "engine/step_magnitudes.h"
#include "profile/limits.h"

namespace quorvel::profile {

namespace {

// Why a point has no field to show, as a clause: "the point lies on the
// neutral conductor".
std::string skipReason(const NearestConductor& nearest) {
  if (nearest.slot == 0) {
    return "the field is beyond range";
  }
  if (!nearest.explainsOverflow()) {
    return "the field is beyond range: the currents are too large";
  }
  const std::string_view name = conductorName(nearest.slot);
  return (nearest.atPoint ? "the point lies on the " : "the point lies too close to the ") + std::string(name);
}

}  // namespace

PointSolver::PointSolver(const ConductorTable& pole, double limitMg)
    : prepared_(FieldSolver().preparePole(pole, NeutralHistory{})), limitMg_(limitMg) {}

PointField PointSolver::solve(ObservationPoint point) const {
  const FieldSolution solution = solvePoint(prepared_, point);
  PointField field;
  field.point = point;
  const StepMagnitudes magnitudes = stepMagnitudes(withStepZeroGuard(solution.steps));
  if (solution.beyondRange || !magnitudes.meanEmf) {
    field.skipped = skipReason(solution.nearest);
    return field;
  }
  const float mean = *magnitudes.meanEmf;
  field.resultantMg = mean;
  field.resultantUt = static_cast<double>(mean) / kMilligaussPerMicrotesla;
  // The ellipse comes from step 0 as summed, before the guard that keeps the
  // report's dipole angle off 0 / 0.
  field.ellipse = fieldEllipse(solution.steps.xVec, solution.steps.yVec);
  field.limitRatio = field.ellipse.maxMg / limitMg_;
  return field;
}

}  // namespace quorvel::profile
