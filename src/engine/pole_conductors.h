#pragma once

#include <vector>

#include "engine/conductor.h"
#include "engine/electric_slots.h"
#include "model/line_model.h"

namespace quorvel {

// The eleven slots of a pole as a set of conductors, in slot order, each at
// x = -arm. The phased slots carry their stored currents; the neutral
// carries the return current of the distribution circuit (minus the sum of
// its three phasors), shared half and half with the underground cable when
// the cable has an arm, as the pole's solve shares it at every step. The
// cable is shielded. Unnamed: whoever shows them names them.
[[nodiscard]] std::vector<Conductor> poleConductors(const ConductorTable& pole, const ElectricTable& electric);

}  // namespace quorvel
