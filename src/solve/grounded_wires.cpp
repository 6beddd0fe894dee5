#include "solve/grounded_wires.h"

#include "engine/prepared_section.h"
#include "points/profile_error.h"
#include "values/length_units.h"
#include "values/number_text.h"

namespace quorvel::profile {

EarthReturn earthReturn(const std::optional<std::string>& resistivity, int frequencyHz) {
  EarthReturn earth;
  earth.frequencyHz = frequencyHz;
  if (resistivity) {
    const std::optional<double> value = finiteNumber(*resistivity);
    if (!value || !(*value > 0)) {
      throw ProfileError("--earth-resistivity " + *resistivity + ": expected a resistivity above 0, in ohm-m");
    }
    earth.resistivityOhmM = *value;
  }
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

}  // namespace quorvel::profile
