#include "profile/point_solver.h"

#include <array>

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

PointSolver::PointSolver(const ConductorTable& pole, double limitMg) : pole_(pole), limitMg_(limitMg), solver_(line_) {
  line_.loadDefaults();
}

PointField PointSolver::solve(ObservationPoint point) {
  // The solve writes the neutral's crest into slots 10 and 11 and keeps the
  // neutral history; both go back to their start-up state for every point.
  line_.table = pole_;
  solver_.resetNeutral();
  line_.pointX = point.x;
  line_.pointY = point.y;
  solver_.computeFieldTable();

  PointField field;
  field.point = point;
  // The ellipse comes from step 0 as summed, before the guard that keeps the
  // report's dipole angle off 0 / 0.
  std::array<float, kFieldSteps> xSums = solver_.steps().xVec;
  std::array<float, kFieldSteps> ySums = solver_.steps().yVec;
  xSums[0] = solver_.xStepZeroSum();
  ySums[0] = solver_.yStepZeroSum();

  const std::optional<float> mean = fillMagnitudes(solver_.steps());
  if (solver_.beyondRange() || !mean) {
    field.skipped = skipReason(solver_.nearest());
    return field;
  }
  field.resultantMg = *mean;
  field.resultantUt = static_cast<double>(*mean) / kMilligaussPerMicrotesla;
  field.ellipse = fieldEllipse(xSums, ySums);
  field.limitRatio = field.ellipse.maxMg / limitMg_;
  return field;
}

}  // namespace quorvel::profile
