/*
 * Turns a prepared section's field at a point into a PointField, the form that the pole's solve
 * also gives. A refused point returns early with its status and cause; otherwise the magnetic
 * values are set, then the electric field, then the corona.
 */
#include "solve/section_solver.h"

namespace quorvel::profile {

PointField SectionSolver::solve(const AskedPoint& point) const {
  LoadScratch scratch;
  return fieldOf(point, section_.at(point.x.in(Unit::Meters), point.y.in(Unit::Meters)), scratch);
}

PointField SectionSolver::fieldOf(const AskedPoint& point, const SectionField& at, LoadScratch& scratch) const {
  PointField field;
  field.point = point.solved;
  // Set before the switch so that refused points of a magnetic-only run also say NoVoltage instead
  // of NotSolved.
  if (settings_.magneticOnly) {
    field.electric = ElectricStatus::NoVoltage;
  }
  switch (at.status) {
    case SectionField::Status::InsideConductor:
      field.status = PointStatus::InsideConductor;
      // The section counts conductors from 0, while 0 means none in a PointField, so index 2
      // becomes conductor 3.
      field.conductor = static_cast<int>(at.conductor + 1);
      return field;
    case SectionField::Status::BeyondRange:
      field.status = PointStatus::BeyondRange;
      field.cause = RangeCause::CurrentsTooLarge;
      return field;
    case SectionField::Status::Ok:
      break;
  }
  setSectionValues(field.values, at, settings_);
  if (!settings_.magneticOnly) {
    addElectric(field, at.electric, settings_);
    addCorona(field, point.x.in(Unit::Meters), point.y.in(Unit::Meters), settings_);
  }
  if (loads_) {
    loads_->statisticsAt(point.x.in(Unit::Meters), point.y.in(Unit::Meters), field.electric == ElectricStatus::Ok,
                         scratch, field.statistics);
    field.statistics.checkedSlot = settings_.checkedStatistic;
  }
  return field;
}

}  // namespace quorvel::profile
