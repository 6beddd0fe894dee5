/*
 * Works out once what each energised conductor generates, then combines those sources at whatever
 * point is asked for. coronaLine builds the phases from the section's charges, and coronaAt reads
 * them without looking at the conductors again. A phase keeps its conductor's index, so
 * coronaRangeWarnings needs the same set, in the same order, that coronaLine was given.
 */
#include "solve/corona_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/surface_gradient.h"
#include "values/number_text.h"

namespace quorvel::profile {

namespace {

constexpr double kCentimetresPerMetre = 100;

// Values named one after the other: "a", "a and b", "a, b and c".
std::string namedList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

}  // namespace

CoronaLine coronaLine(const std::vector<Conductor>& set, const PreparedSection& section, CoronaSettings settings) {
  CoronaLine line{{}, settings};
  for (const LineCharge& charge : section.charges()) {
    // Slots count from 1 and the set from 0: slot 3 is set[2].
    const auto index = static_cast<std::size_t>(charge.slot - 1);
    const Conductor& c = set[index];
    // A wire at 0 kV can still carry a charge, drawn onto it by the energised ones, so being in
    // the list of charges is not enough to make a phase.
    if (c.kvLineToLine == 0) {
      continue;
    }
    const SurfaceGradient gradient =
        surfaceGradient(charge.coulombsPerM, c.diameterM, c.subconductors, c.bundleDiameterM);
    // The gradient was asked for with diameters in meters, but the bundle holds them in
    // centimeters: 0.03 m becomes 3. The three powers start at 0 because their formulas need the
    // finished bundle.
    CoronaPhase phase{index,
                      c.xM,
                      c.yM,
                      {c.subconductors, c.diameterM * kCentimetresPerMetre, c.bundleDiameterM * kCentimetresPerMetre,
                       gradient.maxKvCm},
                      0,
                      0,
                      0};
    phase.heavyRainDb = epriHeavyRainPower(phase.bundle, settings.altitudeM);
    phase.wetDb = epriWetPower(phase.bundle, settings.altitudeM);
    // Takes no altitude, unlike the two EPRI powers; coronaAt adds the BPA altitude term to the
    // total instead.
    phase.bpaPowerDb = bpaPower(phase.bundle);
    line.phases.push_back(phase);
  }
  return line;
}

CoronaLevels coronaAt(const CoronaLine& line, double xM, double yM) {
  PowerSum heavy;
  PowerSum wet;
  PowerSum bpa;
  RadioNoiseLeaders radio;
  for (const CoronaPhase& phase : line.phases) {
    // The straight distance to the bundle's centre, height included: a point 30 m aside and 40 m
    // below is 50 m away.
    const double distance = std::hypot(xM - phase.xM, yM - phase.yM);
    heavy.add(epriPhaseLevel(phase.heavyRainDb, distance));
    wet.add(epriPhaseLevel(phase.wetDb, distance));
    bpa.add(bpaPhaseLevel(phase.bpaPowerDb, distance));
    radio.add(cigrePhaseRadioNoise(phase.bundle, distance, line.settings.riFrequencyMHz));
  }
  CoronaLevels levels;
  levels.epriL5Rain = heavy.totalDb();
  levels.epriL50Rain = wet.totalDb();
  levels.bpaL50Rain = bpa.totalDb() + bpaAltitudeTerm(line.settings.altitudeM);
  // This level and the fair-weather one are fixed steps from the L50 rain level, so they carry its
  // altitude term and must be set after it.
  levels.bpaL5Rain = levels.bpaL50Rain + kBpaL5AboveL50Db;
  levels.bpaFair = levels.bpaL50Rain - kBpaFairBelowL50Db;
  levels.radioFair = radio.lineDb();
  return levels;
}

std::vector<std::string> coronaRangeWarnings(const CoronaLine& line, const std::vector<Conductor>& set) {
  std::vector<std::string> voltages;
  std::vector<std::string> bundles;
  std::size_t voltageCount = 0;
  std::size_t bundleCount = 0;
  // Each value outside a range once, in the order met.
  const auto note = [](std::vector<std::string>& values, std::size_t& count, std::string value) {
    // Counts every conductor, while the value is listed once: three phases at 1600 kV give "1600"
    // and a count of 3.
    ++count;
    if (std::find(values.begin(), values.end(), value) == values.end()) {
      values.push_back(std::move(value));
    }
  };
  for (const CoronaPhase& phase : line.phases) {
    // The sign is dropped so that a negative voltage is judged, and shown, by its size. The limits
    // themselves are within the range.
    const double kv = std::fabs(set[phase.conductor].kvLineToLine);
    if (kv < kCoronaLowestKv || kv > kCoronaHighestKv) {
      note(voltages, voltageCount, shortest(kv));
    }
    if (phase.bundle.subconductors > kCoronaMostSubconductors) {
      note(bundles, bundleCount, std::to_string(phase.bundle.subconductors));
    }
  }
  const auto conductors = [](std::size_t count) {
    return " (" + std::to_string(count) + (count == 1 ? " conductor)" : " conductors)");
  };
  std::vector<std::string> warnings;
  if (!voltages.empty()) {
    warnings.push_back("--corona: the formulas were fitted on lines of 230 to 1500 kV, not " + namedList(voltages) +
                       " kV" + conductors(voltageCount));
  }
  if (!bundles.empty()) {
    warnings.push_back("--corona: the formulas were fitted on bundles of 1 to 16 subconductors, not " +
                       namedList(bundles) + conductors(bundleCount));
  }
  return warnings;
}

}  // namespace quorvel::profile
