/*
 * Works out the currents induced in grounded wires and the voltages along conductors that carry
 * none, and words both as report lines. induceCurrents changes the set in place and the other
 * functions only read it, so it has to run before them. Results per conductor are kept in the
 * set's order, which lets one index serve the set, the phrases and the voltages.
 */
#include "solve/grounded_wires.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/prepared_section.h"
#include "values/number_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

EarthReturn earthReturn(std::optional<double> resistivityOhmM, int frequencyHz) {
  EarthReturn earth;
  earth.frequencyHz = frequencyHz;
  // With no resistivity given, the default that EarthReturn starts with is kept.
  earth.resistivityOhmM = resistivityOhmM.value_or(earth.resistivityOhmM);
  return earth;
}

void induceCurrents(RunConductors& conductors, const EarthReturn& earth) {
  // A set that cannot be prepared (two conductors at one place, say) is
  // refused when it is, naming the conductors; its impedances say nothing.
  if (!anyInduced(conductors.set) || sectionProblem(conductors.set)) {
    return;
  }
  if (!solveInducedCurrents(conductors.set, earth)) {
    throw ProfileError("refused conductors: the grounded wires' earth-return impedances have no single solution");
  }
}

std::vector<std::string> inducedCurrentLines(const RunConductors& conductors) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < conductors.set.size(); ++i) {
    const Conductor& c = conductors.set[i];
    if (c.induced) {
      lines.push_back("  induced: " + conductors.phrases[i] + " " +
                      formatted("%.1f A at %.1f deg", c.amps, c.phaseDeg));
    }
  }
  return lines;
}

std::vector<std::optional<std::complex<double>>> inducedVoltagesPerKm(const RunConductors& conductors,
                                                                      const EarthReturn& earth) {
  // One entry per conductor, left empty for those that carry current, so that an index into the
  // set is also an index here.
  std::vector<std::optional<std::complex<double>>> volts(conductors.set.size());
  for (std::size_t i = 0; i < conductors.set.size(); ++i) {
    if (carriesNoCurrent(conductors.set[i])) {
      volts[i] = inducedVoltagePerKm(conductors.set, i, earth);
    }
  }
  return volts;
}

// The factor from volts per km to volts per the length shown. A mile is 5280 feet, about 1.609 km,
// so 10 V/km is shown as about 16.09 V/mi. It must choose by the same test as voltageLengthName,
// or number and unit would disagree.
double kmPerVoltageLength(Unit unit) { return unit == Unit::Feet ? kMetersPerFoot * 5280 / 1000 : 1; }

std::string voltageLengthName(Unit unit) { return unit == Unit::Feet ? "mi" : "km"; }

namespace {

// The cross-bonded sheaths grouped by their cores' circuit, in the set's
// order.
std::map<std::string, std::vector<std::size_t>> crossBondedByCircuit(const RunConductors& conductors) {
  std::map<std::string, std::vector<std::size_t>> groups;
  const std::vector<Conductor>& set = conductors.set;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (!isSheath(set[i]) || set[i].bonding != kCrossBonded) {
      continue;
    }
    const auto core = std::find_if(set.begin(), set.end(), [&](const Conductor& c) { return isSheathOf(set[i], c); });
    // A sheath whose core is not found shares the empty key with those whose core has no circuit.
    // The map sorts by circuit, so that group comes first; the set's order holds within each
    // group.
    groups[core == set.end() ? std::string() : core->circuit].push_back(i);
  }
  return groups;
}

// What an ideal cross-bonding leaves: over a major section of three equal
// minor sections, the mean of the three sheaths' voltages per length,
// which the bonding takes as cancelled.
std::vector<std::string> crossBondingLines(const RunConductors& conductors,
                                           const std::vector<std::optional<std::complex<double>>>& volts, Unit unit) {
  std::vector<std::string> lines;
  for (const auto& [circuit, sheaths] : crossBondedByCircuit(conductors)) {
    const std::string which = circuit.empty() ? "of the cables without a circuit" : "of circuit \"" + circuit + "\"";
    // A circuit with any other number, six included, gets a line saying so and no mean.
    if (sheaths.size() != 3) {
      lines.push_back("  cross-bonding " + which + ": " + std::to_string(sheaths.size()) +
                      " sheaths cross-bonded, not three: no major section's voltages cancel");
      continue;
    }
    // Summed as complex numbers, since the phase angles decide what is left: three voltages of 30
    // V/km at 0, 120 and 240 degrees leave 0, while three in phase leave 30. Taking sizes first
    // would always give 30. Each sheath summed must have its entry in `volts`, that is, carry no
    // current.
    std::complex<double> sum;
    for (const std::size_t i : sheaths) {
      sum += *volts[i];
    }
    lines.push_back("  cross-bonding " + which + ": a major section left with " +
                    fixedOrExponent(std::abs(sum) / 3 * kmPerVoltageLength(unit), 3) + " V/" + voltageLengthName(unit) +
                    " of its three minor sections' voltages, taken as none");
  }
  return lines;
}

}  // namespace

std::vector<std::string> inducedVoltageLines(const RunConductors& conductors, const EarthReturn& earth, Unit unit) {
  const std::vector<std::optional<std::complex<double>>> volts = inducedVoltagesPerKm(conductors, earth);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < volts.size(); ++i) {
    if (volts[i]) {
      const double perLength = std::abs(*volts[i]) * kmPerVoltageLength(unit);
      // A zero voltage has no angle, and std::arg can give pi for a zero with a negative sign, so
      // 0 is shown instead.
      const double angle = perLength == 0 ? 0 : std::arg(*volts[i]) * (180 / std::numbers::pi);
      const bool crossBonded = conductors.set[i].bonding == kCrossBonded;
      lines.push_back("  induced voltage: " + conductors.phrases[i] + " " + fixedOrExponent(perLength, 3) + " V/" +
                      voltageLengthName(unit) + formatted(" at %.1f deg", angle) +
                      (crossBonded ? " (each minor section of its cross-bonding)" : ""));
    }
  }
  // The circuits' lines follow all the conductors' own, and use the same voltages rather than
  // working them out again.
  for (std::string& line : crossBondingLines(conductors, volts, unit)) {
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace quorvel::profile
