/*
 * The table of quantities drives this code. Each setter walks it and calls the reader a row has
 * for one kind of solve, leaving other places untouched, so magnetic, electric and corona setters
 * can fill one array in turn. Reading goes back through a row's place in the table, with a test of
 * whether the point holds that quantity. The statistics columns take their names from the rows
 * too.
 */
#include "solve/point_quantities.h"

#include <limits>

#include "solve/point_solver.h"

namespace quorvel::profile {

namespace quantity_readers {

double resultantShown(std::span<const double> values) {
  return hundredths(static_cast<Extended>(values[Quantity::Resultant.index]));
}

// Starts from the milligauss resultant, not the stored resultant_uT. Narrowing is exact for a
// pole's value, while a section's double is rounded to a single here.
double microteslaShown(std::span<const double> values) {
  return microtesla(static_cast<float>(values[Quantity::Resultant.index]));
}

}  // namespace quantity_readers

void setPoleValues(QuantityValues& values, const PoleMagnetic& pole, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    // A null reader means this solve does not give the quantity, as for bx_mG or the electric
    // rows.
    if (kQuantities[i].ofPole != nullptr) {
      values[i] = kQuantities[i].ofPole(pole, settings);
    }
  }
}

// The limit ratio is worked out here too: a resultant of 500 mG against a limit of 2000 gives
// 0.25.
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

// No other setter fills bx, by and bz.
void setSpaceValues(QuantityValues& values, const SpaceField& space, const SolverSettings& settings) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofSpace != nullptr) {
      values[i] = kQuantities[i].ofSpace(space, settings);
    }
  }
}

void setCoronaValues(QuantityValues& values, const CoronaLevels& corona) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].ofCorona != nullptr) {
      values[i] = kQuantities[i].ofCorona(corona);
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

// The references point into the constant table, so they outlive the vector and still work with
// idOf, which a copied row would not.
std::vector<std::reference_wrapper<const QuantityRow>> quantitiesShown(bool space, bool corona) {
  std::vector<std::reference_wrapper<const QuantityRow>> shown;
  for (const QuantityRow& entry : kQuantities) {
    if (shownInRun(entry, space, corona)) {
      shown.emplace_back(entry);
    }
  }
  return shown;
}

bool holds(const QuantityRow& entry, const PointField& field) {
  // Corona rows are not marked electric, so they must be caught before the magnetic test below.
  if (entry.corona) {
    return field.corona;
  }
  return entry.electric ? field.electric == ElectricStatus::Ok : hasMagneticField(field);
}

// The place comes from the row's address, so the entry must be an element of kQuantities itself.
// Whether the point holds the value is not tested.
double valueOf(const QuantityRow& entry, const PointField& field) { return field.values[idOf(entry).index]; }

double valueOrNaN(const QuantityRow& entry, const PointField& field) {
  return holds(entry, field) ? valueOf(entry, field) : std::numeric_limits<double>::quiet_NaN();
}

double shownValue(const QuantityRow& entry, const PointField& field) {
  return entry.shown != nullptr ? entry.shown(field.values) : valueOf(entry, field);
}

std::vector<StatisticColumn> statisticColumns(LimitOn limitOn, bool electric,
                                              std::span<const std::string> magneticLevels,
                                              std::span<const std::string> electricLevels) {
  std::vector<StatisticColumn> columns;
  for (const bool ofElectric : {false, true}) {
    if (ofElectric && !electric) {
      // The electric field comes last, so nothing remains to be done.
      break;
    }
    const QuantityRow& checked = quantity(checkedQuantity(ofElectric, limitOn));
    const std::string heading(checked.heading.substr(0, checked.heading.find(" (")));
    // "resultant (mG)" splits into "resultant" and " (mG)", so a statistic's name can go between
    // them. A checked quantity's heading must contain " (", or substr throws.
    const std::string unit(checked.heading.substr(checked.heading.find(" (")));
    for (const StatisticRow& row : kStatistics) {
      const std::string name = std::string(checked.csvName) + std::string(row.suffix);
      // Cutting at the first comma drops the unit: "RMS resultant of the magnetic field,
      // time-weighted mean."
      const std::string described = std::string(checked.description.substr(0, checked.description.find(','))) + ", " +
                                    std::string(row.description);
      if (row.statistic != TimeStatistic::Above) {
        // The time of the maximum is not a field value, so its heading omits the field's unit.
        const bool time = row.statistic == TimeStatistic::MaxTime;
        columns.push_back({name, heading + std::string(row.heading) + (time ? "" : unit), described + ".", ofElectric,
                           row.statistic, statisticSlot(row.statistic)});
        continue;
      }
      const std::span<const std::string> levels = ofElectric ? electricLevels : magneticLevels;
      for (std::size_t k = 0; k < levels.size(); ++k) {
        // Levels take consecutive slots from Above, which is 6, so the second goes in slot 7. The
        // ten slots leave room for four levels.
        columns.push_back({name + levels[k], heading + std::string(row.heading) + levels[k],
                           described + " " + levels[k] + ".", ofElectric, row.statistic,
                           statisticSlot(row.statistic) + k});
      }
    }
  }
  return columns;
}

// Must make the same choice as quantity_readers::checked, or the ratio would belong to another
// quantity.
QuantityId checkedQuantity(bool electric, LimitOn limitOn) {
  const bool onMax = limitOn == LimitOn::Max;
  if (electric) {
    return onMax ? Quantity::EMax : Quantity::EResultant;
  }
  return onMax ? Quantity::Max : Quantity::Resultant;
}

// One row per field serves both settings of the limit, since its reader picks the resultant or the
// maximum.
const QuantityRow& limitRatioOf(const QuantityRow& entry) {
  return quantity(entry.electric ? Quantity::ELimitRatio : Quantity::LimitRatio);
}

}  // namespace quorvel::profile
