#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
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
#include "solve/corona_line.h"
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
  // With --corona, the energised conductors' corona, worked out once for
  // the run and shared by its solvers; none without.
  std::shared_ptr<const CoronaLine> corona = nullptr;
  // With a load file, the slot of the statistic --check judges.
  std::optional<std::size_t> checkedStatistic{};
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
  bool corona = false;              // of the corona, held only with --corona, where the electric field is
  // The value, from the engine's result: a magnetic quantity from the pole's
  // solve (rounded to a single, as the pole's figures are) and from a
  // section's; an electric one from the electric field of either.
  double (*ofPole)(const PoleMagnetic& pole, const SolverSettings& settings) = nullptr;
  double (*ofSection)(const SectionField& section, const SolverSettings& settings) = nullptr;
  double (*ofElectric)(const ElectricField& electric, const SolverSettings& settings) = nullptr;
  // A magnetic quantity of lines in three dimensions.
  double (*ofSpace)(const SpaceField& space, const SolverSettings& settings) = nullptr;
  // A corona quantity from the levels at the point.
  double (*ofCorona)(const CoronaLevels& corona) = nullptr;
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
// magnetic ones, then the electric ones, then the corona's.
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
    // The corona of the energised conductors, with --corona: the audible
    // noise in dB(A) and the radio interference in dB above 1 µV/m.
    QuantityRow{
        .csvName = "an_l5_rain_dBA",
        .heading = "AN L5 rain (dBA)",
        .description = "Audible noise in heavy rain, L5 (EPRI), dB(A).",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.epriL5Rain; },
        .decimals = 1,
    },
    QuantityRow{
        .csvName = "an_l50_rain_dBA",
        .heading = "AN L50 rain (dBA)",
        .description = "Audible noise in rain, L50 of the wet conductor (EPRI), dB(A).",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.epriL50Rain; },
        .decimals = 1,
    },
    QuantityRow{
        .csvName = "an_bpa_l50_rain_dBA",
        .heading = "BPA L50 rain (dBA)",
        .description = "Audible noise in rain, L50 (BPA), dB(A).",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.bpaL50Rain; },
        .decimals = 1,
    },
    QuantityRow{
        .csvName = "an_bpa_l5_rain_dBA",
        .heading = "BPA L5 rain (dBA)",
        .description = "Audible noise in rain, L5 (BPA, L50 + 3.5 dB), dB(A).",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.bpaL5Rain; },
        .decimals = 1,
    },
    QuantityRow{
        .csvName = "an_bpa_fair_dBA",
        .heading = "BPA fair (dBA)",
        .description = "Audible noise in fair weather (BPA, L50 - 25 dB), dB(A).",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.bpaFair; },
        .decimals = 1,
    },
    QuantityRow{
        .csvName = "ri_fair_dB",
        .heading = "RI fair (dB)",
        .description = "Radio interference in fair weather (CIGRE), dB above 1 uV/m.",
        .corona = true,
        .ofCorona = [](const CoronaLevels& c) { return c.radioFair; },
        .decimals = 1,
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
  static constexpr QuantityId AnL5Rain = quantityNamed("an_l5_rain_dBA");
  static constexpr QuantityId AnL50Rain = quantityNamed("an_l50_rain_dBA");
  static constexpr QuantityId AnBpaL50Rain = quantityNamed("an_bpa_l50_rain_dBA");
  static constexpr QuantityId AnBpaL5Rain = quantityNamed("an_bpa_l5_rain_dBA");
  static constexpr QuantityId AnBpaFair = quantityNamed("an_bpa_fair_dBA");
  static constexpr QuantityId RiFair = quantityNamed("ri_fair_dB");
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
void setCoronaValues(QuantityValues& values, const CoronaLevels& corona);

void setSpaceValues(QuantityValues& values, const SpaceField& space, const SolverSettings& settings);
void setSpaceElectricValues(QuantityValues& values, const SpaceElectricField& electric, const SolverSettings& settings);

// Whether a run shows the quantity: one of lines in three dimensions
// (`space`) shows every magnetic one; any other run those of its field
// that are not of three dimensions alone; the corona's only with --corona
// (`corona`).
[[nodiscard]] inline bool shownInRun(const QuantityRow& entry, bool space, bool corona = false) {
  return (space || !entry.space) && (corona || !entry.corona);
}

// The quantities a cross-section's run (`space` false) or one of lines in
// three dimensions shows, with --corona (`corona`) the corona's too, in the
// table's order.
[[nodiscard]] std::vector<std::reference_wrapper<const QuantityRow>> quantitiesShown(bool space, bool corona = false);

// --- The statistics over time of a run with loads (--loads).
//
// With a load file the checked quantity of each field (the resultant, or
// the maximum with --limit-on max) takes a value per time step, and a
// point reports its statistics over the steps: columns named from that
// quantity's row, resultant_mG_mean, ..., resultant_mG_above_LEVEL, after
// every quantity above, the magnetic field's then the electric field's.

// The most levels of --above.
inline constexpr std::size_t kMostAboveLevels = 4;

// A statistic's place among a field's statistics at a point.
enum class TimeStatistic : std::size_t { Mean, Median, P95, P99, Max, MaxTime, Above };

inline constexpr std::size_t kStatisticSlots = static_cast<std::size_t>(TimeStatistic::Above) + kMostAboveLevels;

struct StatisticRow {
  TimeStatistic statistic;
  std::string_view suffix;   // after the quantity's column: "_p95"
  std::string_view heading;  // after the quantity's heading: " p95"
  std::string_view description;
};

// The statistics, in the order of their columns; one column of Above per
// level of --above.
inline constexpr std::array kStatistics{
    StatisticRow{TimeStatistic::Mean, "_mean", " mean", "time-weighted mean"},
    StatisticRow{TimeStatistic::Median, "_median", " median", "time-weighted median"},
    StatisticRow{TimeStatistic::P95, "_p95", " p95", "95th percentile over time"},
    StatisticRow{TimeStatistic::P99, "_p99", " p99", "99th percentile over time"},
    StatisticRow{TimeStatistic::Max, "_max", " max", "maximum over time"},
    StatisticRow{TimeStatistic::MaxTime, "_max_time", " max at", "time of the maximum"},
    StatisticRow{TimeStatistic::Above, "_above_", " >", "fraction of the time above the level"},
};

// The statistics of each field at a point; `magnetic` and `electric` say
// which it holds.
struct PointStatistics {
  bool magnetic = false;
  bool electric = false;
  // The slot --check judges, or none to judge the quantity itself.
  std::optional<std::size_t> checkedSlot;
  std::array<double, kStatisticSlots> b{};
  std::array<double, kStatisticSlots> e{};
};

// A column of statistics of a run: its CSV name, heading, field and slot.
struct StatisticColumn {
  std::string csvName;
  std::string heading;
  std::string description;
  bool electric = false;
  TimeStatistic statistic = TimeStatistic::Mean;
  std::size_t slot = 0;
};

// The columns of statistics of a run: of the magnetic field's checked
// quantity, then of the electric field's when `electric`, each with one
// column above each level (in the field's unit, as typed).
[[nodiscard]] std::vector<StatisticColumn> statisticColumns(LimitOn limitOn, bool electric,
                                                            std::span<const std::string> magneticLevels,
                                                            std::span<const std::string> electricLevels);

// The slot of a statistic, the first level's for Above.
[[nodiscard]] constexpr std::size_t statisticSlot(TimeStatistic statistic) {
  return static_cast<std::size_t>(statistic);
}

struct PointField;

// Whether the point holds the quantity: the magnetic field where its
// status is Ok, the electric field where it is solved, the corona where
// the solver worked it out.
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
