/*
 * Two constant tables describe the fields a map can draw: names, units, titles and a function that
 * reads the value from a solved point. A lookup by name walks the quantities first, then the
 * statistics over time, and returns a pointer into the table, which the caller must not free. The
 * default and the listed choices come from the first table alone.
 */
#include "solve/picture_field.h"

#include <array>
#include <limits>
#include <span>

#include "solve/point_quantities.h"

namespace quorvel::profile {

namespace {

// The id is a template argument, not a captured variable, so each instantiation is a plain
// function whose address fits the table's value pointer.
template <QuantityId id>
double valueOf(const PointField& f) {
  return valueOrNaN(quantity(id), f);
}

constexpr std::string_view kMicrotesla = "\u00b5T";
// 25 mG is also written as 2.5 µT.
constexpr double kMicroteslaPerMilligauss = 0.1;

// Order counts: the first row is the default and the choices are listed in this sequence. The size
// is written out, so a new row must raise it, and raising it alone would leave a row with an empty
// name and a null reader.
constexpr std::array<PictureField, 10> kFields{{
    {"resultant", "resultant", "mG", valueOf<Quantity::Resultant>, kMicrotesla, kMicroteslaPerMilligauss, false,
     "magnetic field, resultant"},
    {"max", "maximum field", "mG", valueOf<Quantity::Max>, kMicrotesla, kMicroteslaPerMilligauss, false,
     "magnetic field, maximum"},
    {"e-resultant", "electric field", "kV/m", valueOf<Quantity::EResultant>, "", 0, true, "electric field"},
    {"e-max", "maximum electric field", "kV/m", valueOf<Quantity::EMax>, "", 0, true, "maximum electric field"},
    // The corona's, with --corona.
    {"an-l5", "audible noise, rain L5 (EPRI)", "dBA", valueOf<Quantity::AnL5Rain>, "", 0, false,
     "audible noise in heavy rain, L5 (EPRI)", true},
    {"an-l50", "audible noise, rain L50 (EPRI)", "dBA", valueOf<Quantity::AnL50Rain>, "", 0, false,
     "audible noise in rain, L50 (EPRI)", true},
    {"an-bpa-l50", "audible noise, rain L50 (BPA)", "dBA", valueOf<Quantity::AnBpaL50Rain>, "", 0, false,
     "audible noise in rain, L50 (BPA)", true},
    {"an-bpa-l5", "audible noise, rain L5 (BPA)", "dBA", valueOf<Quantity::AnBpaL5Rain>, "", 0, false,
     "audible noise in rain, L5 (BPA)", true},
    {"an-bpa-fair", "audible noise, fair weather (BPA)", "dBA", valueOf<Quantity::AnBpaFair>, "", 0, false,
     "audible noise in fair weather (BPA)", true},
    {"ri", "radio interference, fair weather", "dB", valueOf<Quantity::RiFair>, "", 0, false,
     "radio interference in fair weather (CIGRE)", true},
}};

// The statistics start as zeros, so without the test a point that has none would read as 0 mG.
template <TimeStatistic statistic>
double statisticOf(const PointField& f) {
  return f.statistics.magnetic ? f.statistics.b[statisticSlot(statistic)] : std::numeric_limits<double>::quiet_NaN();
}

// The statistics over time a map may show, of the quantity checked.
constexpr std::array<PictureField, 5> kStatisticFields{{
    {"mean", "mean over time", "mG", statisticOf<TimeStatistic::Mean>, kMicrotesla, kMicroteslaPerMilligauss, false,
     "magnetic field, mean over time", false, true},
    {"median", "median over time", "mG", statisticOf<TimeStatistic::Median>, kMicrotesla, kMicroteslaPerMilligauss,
     false, "magnetic field, median over time", false, true},
    {"p95", "95th percentile over time", "mG", statisticOf<TimeStatistic::P95>, kMicrotesla, kMicroteslaPerMilligauss,
     false, "magnetic field, 95th percentile over time", false, true},
    {"p99", "99th percentile over time", "mG", statisticOf<TimeStatistic::P99>, kMicrotesla, kMicroteslaPerMilligauss,
     false, "magnetic field, 99th percentile over time", false, true},
    {"time-max", "maximum over time", "mG", statisticOf<TimeStatistic::Max>, kMicrotesla, kMicroteslaPerMilligauss,
     false, "magnetic field, maximum over time", false, true},
}};

}  // namespace

const PictureField* pictureFieldNamed(std::string_view name) {
  // The arrays have different types because their sizes differ; spans let one loop walk both.
  for (const std::span<const PictureField> fields :
       {std::span<const PictureField>(kFields), std::span<const PictureField>(kStatisticFields)}) {
    for (const PictureField& field : fields) {
      if (field.name == name) {
        return &field;
      }
    }
  }
  return nullptr;
}

const PictureField& defaultPictureField() { return kFields.front(); }

std::string pictureFieldChoices() {
  std::string choices;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    // The separator goes before each name, giving "resultant, max, ..., an-bpa-fair or ri".
    choices += (i == 0 ? "" : i + 1 == kFields.size() ? " or " : ", ") + std::string(kFields[i].name);
  }
  return choices;
}

}  // namespace quorvel::profile
