/*
 * Solves the magnetic and electric fields at a point near the pole and turns the outcome into the
 * words and clauses that messages and rows use. A PointSolver holds the pole prepared in a
 * magnetic and an electric form, and solve takes a point through a fixed order: inside a
 * conductor, beyond range, magnetic values, electric field, corona. Each stage records its outcome
 * in the PointField, and a point refused early skips the stages after it. The word and clause
 * functions read those statuses back.
 */
#include "solve/point_solver.h"

#include <utility>
#include <variant>

#include "engine/field_solver.h"
#include "engine/step_magnitudes.h"
#include "model/precision.h"
#include "values/profile_error.h"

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

// Slot n lands at index n - 1, which is where phraseOf looks a conductor up by its number.
ConductorPhrases slotPhrases() {
  ConductorPhrases phrases;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    phrases.push_back("the " + std::string(conductorName(slot)));
  }
  return phrases;
}

namespace {

std::string phraseOf(int conductor, const ConductorPhrases& phrases) {
  // For conductor 0 the cast wraps to a huge index, but the test for at least 1 stops it from
  // being used. With 11 phrases, conductor 11 reads index 10 and conductor 12 becomes "conductor
  // 12".
  const auto index = static_cast<std::size_t>(conductor - 1);
  return conductor >= 1 && index < phrases.size() ? phrases[index] : "conductor " + std::to_string(conductor);
}

}  // namespace

std::string pointClause(const PointField& field, const ConductorPhrases& phrases) {
  const std::string name = field.conductor == 0 ? "" : phraseOf(field.conductor, phrases);
  if (field.status == PointStatus::InsideConductor) {
    return "the point lies inside " + name;
  }
  if (field.status == PointStatus::Ok) {
    return "";
  }

  switch (field.cause) {
    case RangeCause::OnConductor:
      return "the point lies on " + name;
    case RangeCause::NearConductor:
      return "the point lies too close to " + name;
    case RangeCause::CurrentsTooLarge:
      return "the field is beyond range: the currents are too large";
    case RangeCause::None:
      break;
  }
  return "the field is beyond range";
}

std::string_view rowStatusWord(const PointField& field) {
  if (field.status != PointStatus::Ok) {
    return statusWord(field.status);
  }
  // NotSolved and NoVoltage still read "ok" here, because the magnetic values of the row stand
  // without an electric field.
  switch (field.electric) {
    case ElectricStatus::BelowGround:
      return "below-ground";
    case ElectricStatus::InsideConductor:
      return statusWord(PointStatus::InsideConductor);
    case ElectricStatus::Ok:
    case ElectricStatus::NotSolved:
    case ElectricStatus::NoVoltage:
      break;
  }
  return statusWord(PointStatus::Ok);
}

int rowConductor(const PointField& field) {
  // The electric conductor counts only when the magnetic field is shown; otherwise the number set
  // by the magnetic refusal stands.
  return field.status == PointStatus::Ok && field.electric == ElectricStatus::InsideConductor ? field.electricConductor
                                                                                              : field.conductor;
}

std::string electricClause(const PointField& field, const ConductorPhrases& phrases) {
  switch (field.electric) {
    case ElectricStatus::BelowGround:
      return "the point is below the ground";
    case ElectricStatus::InsideConductor:
      return "the point lies inside " + phraseOf(field.electricConductor, phrases);
    case ElectricStatus::NotSolved:
      // An early return from PointSolver::solve leaves NotSolved in place, so the reason to give
      // is the magnetic field's.
      return pointClause(field, phrases);
    case ElectricStatus::NoVoltage:
      return "no conductor has a voltage";
    case ElectricStatus::Ok:
      break;
  }
  return "";
}

PreparedElectricPole prepareElectricPole(const ConductorTable& pole, const ElectricTable& electric) {
  const ElectricPreparation prepared = PreparedElectricPole::prepare(electricConductors(pole, electric));
  if (const auto* problem = std::get_if<ElectricPoleProblem>(&prepared)) {
    throw ProfileError("refused table: " + describeElectricPoleProblem(*problem));
  }
  return std::get<PreparedElectricPole>(prepared);
}

PointSolver::PointSolver(const ConductorTable& pole, SolverSettings settings)
    : PointSolver(pole, prepareElectricPole(pole, defaultElectricTable()), std::move(settings)) {}

PointSolver::PointSolver(const ConductorTable& pole, PreparedElectricPole electric, SolverSettings settings)
    : prepared_(FieldSolver().preparePole(pole, NeutralHistory{})),
      electric_(std::move(electric)),
      settings_(std::move(settings)) {}

void addElectric(PointField& field, const ElectricPointField& at, const SolverSettings& settings) {
  if (std::holds_alternative<ElectricBelowGround>(at)) {
    field.electric = ElectricStatus::BelowGround;
    return;
  }
  if (const auto* inside = std::get_if<ElectricInsideConductor>(&at)) {
    field.electric = ElectricStatus::InsideConductor;
    field.electricConductor = inside->slot;
    return;
  }
  field.electric = ElectricStatus::Ok;
  // Whatever is not one of the two refusals above must be an ElectricField, as std::get throws on
  // any other alternative.
  setElectricValues(field.values, std::get<ElectricField>(at), settings);
}

void addCorona(PointField& field, double xM, double yM, const SolverSettings& settings) {
  // The electric status must already be settled: while it is NotSolved the corona is skipped. This
  // test also guards the dereference of settings.corona below.
  if (!settings.corona || field.electric != ElectricStatus::Ok) {
    return;
  }
  field.corona = true;
  setCoronaValues(field.values, coronaAt(*settings.corona, xM, yM));
}

int PointSolver::conductorHolding(ObservationPoint point) const {
  // Squared distances are compared, so no root is taken. With a radius of 0.01 and an arm of 2,
  // the conductor stands at x = -2; a point at its height with x = -1.995 has dx = 0.005, and
  // 0.000025 <= 0.0001 puts it inside.
  const Extended radiusSq = ext(settings_.radiusM) * ext(settings_.radiusM);
  int holding = 0;
  Extended nearestSq = 0;
  for (int p = 0; p < prepared_.positionCount; ++p) {
    const PreparedPole::Position& c = prepared_.positions[static_cast<std::size_t>(p)];
    // A conductor stands at x = -arm.
    const Extended dx = ext(point.x) + ext(c.armM);
    const Extended dy = ext(c.heightM) - ext(point.y);
    const Extended distSq = dx * dx + dy * dy;
    // The radius itself counts as inside. Where several conductors hold the point the nearest
    // wins, and at equal distance the earlier position stays.
    if (distSq <= radiusSq && (holding == 0 || distSq < nearestSq)) {
      holding = c.slot;
      nearestSq = distSq;
    }
  }
  return holding;
}

PointField PointSolver::solve(ObservationPoint point) const {
  PointField field;
  field.point = point;
  if (const int slot = conductorHolding(point); slot != 0) {
    field.status = PointStatus::InsideConductor;
    field.conductor = slot;
    return field;
  }
  const FieldSolution solution = solvePoint(prepared_, point);
  const StepMagnitudes magnitudes = stepMagnitudes(withStepZeroGuard(solution.steps));
  // An absent mean is treated as beyond range too, which is what makes the dereference of meanEmf
  // further down valid.
  if (solution.beyondRange || !magnitudes.meanEmf) {
    field.status = PointStatus::BeyondRange;
    const NearestConductor& nearest = solution.nearest;
    if (nearest.slot == 0) {
      field.cause = RangeCause::None;
    } else if (!nearest.explainsOverflow()) {
      // The conductor stays 0 here, so the message blames the currents and names no conductor.
      field.cause = RangeCause::CurrentsTooLarge;
    } else {
      field.cause = nearest.atPoint ? RangeCause::OnConductor : RangeCause::NearConductor;
      field.conductor = nearest.slot;
    }
    return field;
  }
  // The ellipse comes from step 0 as summed, before the guard that keeps the
  // report's dipole angle off 0 / 0.
  const PoleMagnetic pole{solution, *magnitudes.meanEmf, fieldEllipse(solution.steps.xVec, solution.steps.yVec)};
  setPoleValues(field.values, pole, settings_);
  // Returning here leaves the electric values at 0 and the corona flag false.
  if (settings_.magneticOnly) {
    field.electric = ElectricStatus::NoVoltage;
    return field;
  }
  // The electric field goes first because addCorona reads the status that addElectric sets.
  addElectric(field, electric_.at(field.point.x, field.point.y), settings_);
  addCorona(field, field.point.x, field.point.y, settings_);
  return field;
}

}  // namespace quorvel::profile
