#include "solve/space_solver.h"

namespace quorvel::profile {

SpacePoint spacePointOf(const AskedPoint& point) {
  return {point.x.in(Unit::Meters), point.y.in(Unit::Meters), point.z ? point.z->in(Unit::Meters) : 0};
}

PointField SpaceSolver::solve(const AskedPoint& point) const {
  const SpaceField at = space_.at(spacePointOf(point));
  PointField field;
  field.point = point.solved;
  field.electric = ElectricStatus::NoVoltage;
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
  return field;
}

}  // namespace quorvel::profile
