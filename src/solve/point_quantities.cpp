#include "solve/point_quantities.h"

#include <limits>

#include "solve/point_solver.h"

namespace quorvel::profile {

namespace quantity_readers {

double resultantShown(std::span<const double> values) {
  return hundredths(static_cast<Extended>(values[Quantity::Resultant.index]));
}

double microteslaShown(std::span<const double> values) {
  return microtesla(static_cast<float>(values[Quantity::Resultant.index]));
}

}  // namespace quantity_readers

void setPoleValues(QuantityValues& values, const PoleMagnetic& pole, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofPole != nullptr) {
      values[i] = kQuantities[i].ofPole(pole, settings);
    }
  }
}

void setSectionValues(QuantityValues& values, const SectionField& section, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofSection != nullptr) {
      values[i] = kQuantities[i].ofSection(section, settings);
    }
  }
}

void setElectricValues(QuantityValues& values, const ElectricField& electric, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofElectric != nullptr) {
      values[i] = kQuantities[i].ofElectric(electric, settings);
    }
  }
}

void setSpaceValues(QuantityValues& values, const SpaceField& space, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofSpace != nullptr) {
      values[i] = kQuantities[i].ofSpace(space, settings);
    }
  }
}

void setSpaceElectricValues(QuantityValues& values, const SpaceElectricField& electric,
                            const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofSpaceElectric != nullptr) {
      values[i] = kQuantities[i].ofSpaceElectric(electric, settings);
    }
  }
}

std::vector<std::reference_wrapper<const QuantityRow>> quantitiesShown(bool space) {
  std::vector<std::reference_wrapper<const QuantityRow>> shown;
  for (const QuantityRow& entry : kQuantities) {
    if (shownInRun(entry, space)) {
      shown.emplace_back(entry);
    }
  }
  return shown;
}

bool holds(const QuantityRow& entry, const PointField& field) {
  return entry.electric ? field.electric == ElectricStatus::Ok : hasMagneticField(field);
}

double valueOf(const QuantityRow& entry, const PointField& field) { return field.values[idOf(entry).index]; }

double valueOrNaN(const QuantityRow& entry, const PointField& field) {
  return holds(entry, field) ? valueOf(entry, field) : std::numeric_limits<double>::quiet_NaN();
}

double shownValue(const QuantityRow& entry, const PointField& field) {
  return entry.shown != nullptr ? entry.shown(field.values) : valueOf(entry, field);
}

QuantityId checkedQuantity(bool electric, LimitOn limitOn) {
  const bool onMax = limitOn == LimitOn::Max;
  if (electric) {
    return onMax ? Quantity::EMax : Quantity::EResultant;
  }
  return onMax ? Quantity::Max : Quantity::Resultant;
}

const QuantityRow& limitRatioOf(const QuantityRow& entry) {
  return quantity(entry.electric ? Quantity::ELimitRatio : Quantity::LimitRatio);
}

}  // namespace quorvel::profile
