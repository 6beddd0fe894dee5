#include "solve/grounded_wires.h"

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

}  // namespace quorvel::profile
