#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/induced_currents.h"
#include "solve/run_conductors.h"

// The run's continuously grounded wires: the earth it induces their
// currents through, the currents set, and the summary's lines naming them.

namespace quorvel::profile {

// The earth of a resistivity above 0 (ohm-m, default 100) at the run's
// frequency.
[[nodiscard]] EarthReturn earthReturn(std::optional<double> resistivityOhmM, int frequencyHz);

// Sets the induced currents of the run's grounded wires; the others, and
// a set without any, are left exactly as they are. Throws ProfileError
// when the wires' impedances have no single solution.
void induceCurrents(RunConductors& conductors, const EarthReturn& earth);

// One line for each induced current: `  induced: conductor "SW1" 53.2 A at
// 171.3 deg`; none without grounded wires.
[[nodiscard]] std::vector<std::string> inducedCurrentLines(const RunConductors& conductors);

}  // namespace quorvel::profile
