#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/induced_currents.h"
#include "solve/run_conductors.h"

// The run's continuously grounded wires: the earth it induces their
// currents through, the currents set, and the summary's lines naming them.

namespace quorvel::profile {

// The earth of --earth-resistivity (ohm-m, default 100) at the run's
// frequency. Throws ProfileError for a resistivity that is not a number
// above 0.
[[nodiscard]] EarthReturn earthReturn(const std::optional<std::string>& resistivity, int frequencyHz);

// Sets the induced currents of the run's grounded wires; the others, and
// a set without any, are left exactly as they are. Throws ProfileError
// when the wires' impedances have no single solution.
void induceCurrents(RunConductors& conductors, const EarthReturn& earth);

// One line for each induced current: `  induced: conductor "SW1" 53.2 A at
// 171.3 deg`; none without grounded wires.
[[nodiscard]] std::vector<std::string> inducedCurrentLines(const RunConductors& conductors);

}  // namespace quorvel::profile
