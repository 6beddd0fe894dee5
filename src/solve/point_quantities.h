#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/electric_field.h"
#include "engine/ellipse.h"
#include "engine/field_steps.h"
#include "engine/prepared_section.h"
#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "limits/limits.h"
#include "model/precision.h"
#include "values/report_values.h"

// The quantities of a point's fields, one row each: its CSV column, its
// table heading, its unit, and how it is read from what the engine gives at
// a point (the pole's exact single-precision solve, a section's double
// one, the electric field of either). The solvers fill a point's values by
// walking this table, and the table, the CSV, the summary, the pictures, the
// scenario comparison and the Python module's result read them from it, in
// its order: a new quantity is a new row, and its value in the engine.

namespace quorvel::profile {

// The limits a point's ratios are taken against.
struct SolverSettings {
  float limitMg = 2000;
  LimitOn limitOn = LimitOn::Resultant;
  float radiusM = 0.01F;                          // a conductor's radius
  double limitKvM = 250.0 / kDefaultFrequencyHz;  // the electric field's limit
  // No conductor has a voltage: the electric field is not solved at all.
  bool magneticOnly = false;
};

// What the pole's solve gives at a point whose field is shown: the
// report's mean of the twelve steps (a single) and the ellipse of step 0 as
// summed.
struct PoleMagnetic {
  const FieldSolution& solution;
  float meanMg = 0;
  FieldEllipse ellipse;
};

struct QuantityRow {
  std::string_view csvName{};       // the CSV column and the Python attribute, "resultant_mG"
  std::string_view heading{};       // the table's column, "resultant (mG)"
  std::string_view headingOnMax{};  // the same when the limit is on the maximum; empty when no different
  std::string_view description{};   // one line for the Python attribute's docstring
  bool electric = false;            // of the electric field, held only where it is solved
  bool againstLimit = false;        // a ratio to the run's limit, which the Python module has not
  bool space = false;               // held only by the runs of lines in three dimensions
  // The value, from the engine's result: a magnetic quantity from the pole's
  // solve (rounded to a single, as the pole's figures are) and from a
  // section's; an electric one from the electric field of either.
  double (*ofPole)(const PoleMagnetic& pole, const SolverSettings& settings) = nullptr;
  double (*ofSection)(const SectionField& section, const SolverSettings& settings) = nullptr;
  double (*ofElectric)(const ElectricField& electric, const SolverSettings& settings) = nullptr;
  // A magnetic quantity of lines in three dimensions.
  double (*ofSpace)(const SpaceField& space, const SolverSettings& settings) = nullptr;
  // An electric quantity of lines in three dimensions.
  double (*ofSpaceElectric)(const SpaceElectricField& electric, const SolverSettings& settings) = nullptr;
  // The value as the table shows it, from the point's values (the report's
  // roundings for the resultant), or the value itself where null; with its
  // decimals there.
  double (*shown)(std::span<const double> values) = nullptr;
  int decimals = 2;
};

namespace quantity_readers {

// The value a field's limit is checked against: its maximum or its
// resultant.
inline double checked(const SolverSettings& s, double max, double resultant) {
  return s.limitOn == LimitOn::Max ? max : resultant;
}

// The pole's resultant in microtesla and its ratio to the limit, each
// computed in long double from the singles shown and rounded once.
inline double poleMicrotesla(const PoleMagnetic& p) { return toSingle(ext(p.meanMg) / kMilligaussPerMicrotesla); }
inline double poleLimitRatio(const PoleMagnetic& p, const SolverSettings& s) {
  const float checked = s.limitOn == LimitOn::Max ? toSingle(p.ellipse.maxMg) : p.meanMg;
  return toSingle(ext(checked) / ext(s.limitMg));
}

// The resultant as the interactive report rounds it: hundredths of a mG and
// thousandths of a µT. For the pole the value is a single, which converts
// exactly.
double resultantShown(std::span<const double> values);
double microteslaShown(std::span<const double> values);

}  // namespace quantity_readers

// Every quantity, in the order of the columns within each field: the
// magnetic ones, then the electric ones.
inline constexpr std::array kQuantities{
    QuantityRow{
        .csvName = "resultant_mG",
        .heading = "resultant (mG)",
        .description = "RMS resultant of the magnetic field, mG.",
        .ofPole = [](const PoleMagnetic& p, const SolverSettings&) -> double { return p.meanMg; },
        .ofSection = [](const SectionField& s, const SolverSettings&) { return s.magnetic.resultant; },
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return s.resultant; },
        .shown = quantity_readers::resultantShown,
    },
    QuantityRow{
        .csvName = "resultant_uT",
        .heading = "resultant (\u00b5T)",
        .description = "RMS resultant of the magnetic field, uT.",
        .ofPole = [](const PoleMagnetic& p, const SolverSettings&) { return quantity_readers::poleMicrotesla(p); },
        .ofSection = [](const SectionField& s,
                        const SolverSettings&) { return s.magnetic.resultant / kMilligaussPerMicrotesla; },
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return s.resultant / kMilligaussPerMicrotesla; },
        .shown = quantity_readers::microteslaShown,
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "max_mG",
        .heading = "max (mG)",
        .description = "RMS major semi-axis of the magnetic field's ellipse, mG.",
        .ofPole = [](const PoleMagnetic& p, const SolverSettings&) -> double { return toSingle(p.ellipse.maxMg); },
        .ofSection = [](const SectionField& s, const SolverSettings&) { return s.magnetic.major; },
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return s.major; },
    },
    QuantityRow{
        .csvName = "min_mG",
        .heading = "min (mG)",
        .description = "RMS minor semi-axis of the magnetic field's ellipse, mG.",
        .ofPole = [](const PoleMagnetic& p, const SolverSettings&) -> double { return toSingle(p.ellipse.minMg); },
        .ofSection = [](const SectionField& s, const SolverSettings&) { return s.magnetic.minor; },
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return s.minor; },
    },
    // The components of lines in three dimensions: x and y in plan, z up.
    QuantityRow{
        .csvName = "bx_mG",
        .heading = "bx (mG)",
        .description = "RMS magnitude of the magnetic field's x component (in plan), mG.",
        .space = true,
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return std::abs(s.bx); },
    },
    QuantityRow{
        .csvName = "by_mG",
        .heading = "by (mG)",
        .description = "RMS magnitude of the magnetic field's y component (in plan), mG.",
        .space = true,
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return std::abs(s.by); },
    },
    QuantityRow{
        .csvName = "bz_mG",
        .heading = "bz (mG)",
        .description = "RMS magnitude of the magnetic field's vertical component, mG.",
        .space = true,
        .ofSpace = [](const SpaceField& s, const SolverSettings&) { return std::abs(s.bz); },
    },
    QuantityRow{
        .csvName = "limit_ratio",
        .heading = "resultant/limit",
        .headingOnMax = "max/limit",
        .description = "The magnetic resultant (or maximum) over the limit.",
        .againstLimit = true,
        .ofPole = [](const PoleMagnetic& p, const SolverSettings& s) { return quantity_readers::poleLimitRatio(p, s); },
        .ofSection =
            [](const SectionField& f, const SolverSettings& s) {
              return quantity_readers::checked(s, f.magnetic.major, f.magnetic.resultant) /
                     static_cast<double>(s.limitMg);
            },
        .ofSpace =
            [](const SpaceField& f, const SolverSettings& s) {
              return quantity_readers::checked(s, f.major, f.resultant) / static_cast<double>(s.limitMg);
            },
        .decimals = 6,
    },
    // The electric field, to the volt per meter.
    QuantityRow{
        .csvName = "e_resultant_kV_m",
        .heading = "E (kV/m)",
        .description = "RMS resultant of the electric field, kV/m.",
        .electric = true,
        .ofElectric = [](const ElectricField& e, const SolverSettings&) { return e.resultantKvM; },
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return e.resultant; },
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "e_max_kV_m",
        .heading = "E max (kV/m)",
        .description = "RMS major semi-axis of the electric field's ellipse, kV/m.",
        .electric = true,
        .ofElectric = [](const ElectricField& e, const SolverSettings&) { return e.maxKvM; },
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return e.major; },
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "e_min_kV_m",
        .heading = "E min (kV/m)",
        .description = "RMS minor semi-axis of the electric field's ellipse, kV/m.",
        .electric = true,
        .ofElectric = [](const ElectricField& e, const SolverSettings&) { return e.minKvM; },
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return e.minor; },
        .decimals = 3,
    },
    // The electric components of lines in three dimensions: x and y in
    // plan, z up.
    QuantityRow{
        .csvName = "ex_kV_m",
        .heading = "Ex (kV/m)",
        .description = "RMS magnitude of the electric field's x component (in plan), kV/m.",
        .electric = true,
        .space = true,
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return std::abs(e.ex); },
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "ey_kV_m",
        .heading = "Ey (kV/m)",
        .description = "RMS magnitude of the electric field's y component (in plan), kV/m.",
        .electric = true,
        .space = true,
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return std::abs(e.ey); },
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "ez_kV_m",
        .heading = "Ez (kV/m)",
        .description = "RMS magnitude of the electric field's vertical component, kV/m.",
        .electric = true,
        .space = true,
        .ofSpaceElectric = [](const SpaceElectricField& e, const SolverSettings&) { return std::abs(e.ez); },
        .decimals = 3,
    },
    QuantityRow{
        .csvName = "e_limit_ratio",
        .heading = "E/limit",
        .headingOnMax = "E max/limit",
        .description = "The electric resultant (or maximum) over its limit.",
        .electric = true,
        .againstLimit = true,
        .ofElectric =
            [](const ElectricField& e, const SolverSettings& s) {
              return quantity_readers::checked(s, e.maxKvM, e.resultantKvM) / s.limitKvM;
            },
        .ofSpaceElectric =
            [](const SpaceElectricField& e, const SolverSettings& s) {
              return quantity_readers::checked(s, e.major, e.resultant) / s.limitKvM;
            },
        .decimals = 6,
    },
};

inline constexpr std::size_t kQuantityCount = kQuantities.size();

// A quantity's place in the table.
struct QuantityId {
  std::size_t index = 0;
  constexpr bool operator==(const QuantityId&) const = default;
};

// The quantity of a CSV column, found at compile time.
consteval QuantityId quantityNamed(std::string_view csvName) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (kQuantities[i].csvName == csvName) {
      return {i};
    }
  }
  throw "no quantity has this column";
}

// The quantities that the writers and the tests name, each found by its
// column: a quantity that no one names needs no name here.
struct Quantity {
  static constexpr QuantityId Resultant = quantityNamed("resultant_mG");
  static constexpr QuantityId ResultantMicrotesla = quantityNamed("resultant_uT");
  static constexpr QuantityId Max = quantityNamed("max_mG");
  static constexpr QuantityId Min = quantityNamed("min_mG");
  static constexpr QuantityId Bx = quantityNamed("bx_mG");
  static constexpr QuantityId By = quantityNamed("by_mG");
  static constexpr QuantityId Bz = quantityNamed("bz_mG");
  static constexpr QuantityId LimitRatio = quantityNamed("limit_ratio");
  static constexpr QuantityId EResultant = quantityNamed("e_resultant_kV_m");
  static constexpr QuantityId EMax = quantityNamed("e_max_kV_m");
  static constexpr QuantityId EMin = quantityNamed("e_min_kV_m");
  static constexpr QuantityId ELimitRatio = quantityNamed("e_limit_ratio");
};

// A point's value of every quantity, in the table's order.
using QuantityValues = std::array<double, kQuantityCount>;

// Every quantity, in the order of the table.
[[nodiscard]] inline std::span<const QuantityRow> pointQuantities() { return kQuantities; }

[[nodiscard]] inline const QuantityRow& quantity(QuantityId id) { return kQuantities[id.index]; }

[[nodiscard]] inline QuantityId idOf(const QuantityRow& entry) {
  return {static_cast<std::size_t>(&entry - kQuantities.data())};
}

// The values of the magnetic quantities from the pole's solve or a
// section's, and of the electric ones from an electric field, each written
// into its place.
void setPoleValues(QuantityValues& values, const PoleMagnetic& pole, const SolverSettings& settings);
void setSectionValues(QuantityValues& values, const SectionField& section, const SolverSettings& settings);
void setElectricValues(QuantityValues& values, const ElectricField& electric, const SolverSettings& settings);
void setSpaceValues(QuantityValues& values, const SpaceField& space, const SolverSettings& settings);
void setSpaceElectricValues(QuantityValues& values, const SpaceElectricField& electric, const SolverSettings& settings);

// Whether a run shows the quantity: one of lines in three dimensions
// (`space`) shows every magnetic one; any other run those of its field
// that are not of three dimensions alone.
[[nodiscard]] inline bool shownInRun(const QuantityRow& entry, bool space) { return space || !entry.space; }

// The quantities a cross-section's run (`space` false) or one of lines in
// three dimensions shows, in the table's order.
[[nodiscard]] std::vector<std::reference_wrapper<const QuantityRow>> quantitiesShown(bool space);

struct PointField;

// Whether the point holds the quantity: the magnetic field where its
// status is Ok, the electric field where it is solved.
[[nodiscard]] bool holds(const QuantityRow& entry, const PointField& field);

// The value as solved; and NaN where the point does not hold it.
[[nodiscard]] double valueOf(const QuantityRow& entry, const PointField& field);
[[nodiscard]] double valueOrNaN(const QuantityRow& entry, const PointField& field);

// The value as the table shows it.
[[nodiscard]] double shownValue(const QuantityRow& entry, const PointField& field);

// The quantity of the magnetic or the electric field that its limit is
// checked against: the resultant, or the maximum with --limit-on max.
[[nodiscard]] QuantityId checkedQuantity(bool electric, LimitOn limitOn);

// The ratio to the limit of the field a quantity is of.
[[nodiscard]] const QuantityRow& limitRatioOf(const QuantityRow& entry);

}  // namespace quorvel::profile
