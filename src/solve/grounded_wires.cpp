#include "solve/grounded_wires.h"

#include <cmath>
#include <numbers>

#include "engine/prepared_section.h"
#include "values/number_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

EarthReturn earthReturn(std::optional<double> resistivityOhmM, int frequencyHz) {
  EarthReturn earth;
  earth.frequencyHz = frequencyHz;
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
  std::vector<std::optional<std::complex<double>>> volts(conductors.set.size());
  for (std::size_t i = 0; i < conductors.set.size(); ++i) {
    if (carriesNoCurrent(conductors.set[i])) {
      volts[i] = inducedVoltagePerKm(conductors.set, i, earth);
    }
  }
  return volts;
}

double kmPerVoltageLength(Unit unit) { return unit == Unit::Feet ? kMetersPerFoot * 5280 / 1000 : 1; }

std::string voltageLengthName(Unit unit) { return unit == Unit::Feet ? "mi" : "km"; }

std::vector<std::string> inducedVoltageLines(const RunConductors& conductors, const EarthReturn& earth, Unit unit) {
  const std::vector<std::optional<std::complex<double>>> volts = inducedVoltagesPerKm(conductors, earth);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < volts.size(); ++i) {
    if (volts[i]) {
      const double perLength = std::abs(*volts[i]) * kmPerVoltageLength(unit);
      const double angle = perLength == 0 ? 0 : std::arg(*volts[i]) * (180 / std::numbers::pi);
      const bool crossBonded = conductors.set[i].bonding == kCrossBonded;
      lines.push_back("  induced voltage: " + conductors.phrases[i] + " " + fixedOrExponent(perLength, 3) + " V/" +
                      voltageLengthName(unit) + formatted(" at %.1f deg", angle) +
                      (crossBonded ? " (each minor section of its cross-bonding)" : ""));
    }
  }
  return lines;
}

}  // namespace quorvel::profile
