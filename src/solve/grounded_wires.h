#pragma once

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "engine/induced_currents.h"
#include "model/line_model.h"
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

// The voltage induced along each conductor that carries no current (an
// open one, a sheath bonded at one point or cross-bonded), V/km, from
// every current of the run as solved; none for the others.
[[nodiscard]] std::vector<std::optional<std::complex<double>>> inducedVoltagesPerKm(const RunConductors& conductors,
                                                                                    const EarthReturn& earth);

// The length a voltage along a conductor is given per: km, or mi in feet.
[[nodiscard]] double kmPerVoltageLength(Unit unit);
[[nodiscard]] std::string voltageLengthName(Unit unit);

// One line for each conductor that carries no current:
// `  induced voltage: conductor "F1" 12.345 V/km at 45.0 deg`, a
// cross-bonded sheath's as each minor section's; then for the cross-bonded
// sheaths of each circuit what a major section's three minor sections
// leave uncancelled (or that they are not three); none without such
// conductors.
[[nodiscard]] std::vector<std::string> inducedVoltageLines(const RunConductors& conductors, const EarthReturn& earth,
                                                           Unit unit);

}  // namespace quorvel::profile
