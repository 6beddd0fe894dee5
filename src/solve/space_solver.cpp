/*
 * Turns the prepared set's magnetic field at a point into a PointField, then adds the electric
 * field and, when loads are held, the statistics. Both the single-point and the batched path end
 * in fieldOf, so their results follow the same rules.
 */
#include "solve/space_solver.h"

namespace quorvel::profile {

SpacePoint spacePointOf(const AskedPoint& point) {
  // A point asked for without a z is solved at height 0.
  return {point.x.in(Unit::Meters), point.y.in(Unit::Meters), point.z ? point.z->in(Unit::Meters) : 0};
}

void SpaceSolver::solveElectric(const SpacePoint& at, PointField& field) const {
  // Must test the same condition as the initial status in fieldOf, or points that return early
  // would report a different reason.
  if (electric_ == nullptr || settings_.magneticOnly) {
    field.electric = ElectricStatus::NoVoltage;
    return;
  }
  const SpaceElectricField e = electric_->at(at);
  switch (e.status) {
    case SpaceElectricField::Status::BelowGround:
      field.electric = ElectricStatus::BelowGround;
      return;
    case SpaceElectricField::Status::InsideConductor:
      field.electric = ElectricStatus::InsideConductor;
      // Counts from 1: the conductor at index 0 is reported as 1.
      field.electricConductor = static_cast<int>(e.conductor + 1);
      return;
    case SpaceElectricField::Status::Ok:
      break;
  }
  field.electric = ElectricStatus::Ok;
  setSpaceElectricValues(field.values, e, settings_);
}

PointField SpaceSolver::solve(const AskedPoint& point) const {
  // Scratch for this call alone; solveRows shares one across its rows instead.
  LoadScratch scratch;
  return fieldOf(point, space_.at(spacePointOf(point)), scratch);
}

PointField SpaceSolver::fieldOf(const AskedPoint& point, const SpaceField& at, LoadScratch& scratch) const {
  PointField field;
  field.point = point.solved;
  // Without the magnetic field the electric one is not solved either.
  field.electric =
      electric_ != nullptr && !settings_.magneticOnly ? ElectricStatus::NotSolved : ElectricStatus::NoVoltage;
  switch (at.status) {
    case SpaceField::Status::InsideConductor:
      field.status = PointStatus::InsideConductor;
      field.conductor = static_cast<int>(at.conductor + 1);
      return field;
    case SpaceField::Status::BeyondRange:
      field.status = PointStatus::BeyondRange;
      field.cause = RangeCause::CurrentsTooLarge;
      return field;
    case SpaceField::Status::Ok:
      break;
  }
  setSpaceValues(field.values, at, settings_);
  const SpacePoint where = spacePointOf(point);
  solveElectric(where, field);
  if (loads_) {
    // Runs after solveElectric, whose status tells it whether the electric field was solved here.
    loads_->statisticsAt(where, field.electric == ElectricStatus::Ok, scratch, field.statistics);
    field.statistics.checkedSlot = settings_.checkedStatistic;
  }
  return field;
}

}  // namespace quorvel::profile
