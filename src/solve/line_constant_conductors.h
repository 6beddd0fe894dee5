#pragma once

#include "engine/induced_currents.h"
#include "engine/line_constants.h"
#include "solve/run_conductors.h"

// --line-constants on the run's conductors: the columns each conductor
// needs for them checked at its file and line, then the engine's
// constants.

namespace quorvel::profile {

// The line constants of the run's conductors at `earth`. Throws
// ProfileError, at the conductor's FILE:LINE and naming the column, for an
// energised conductor or grounded wire without a resistance or a GMR, or
// one above the ground without a diameter (its potential coefficient needs
// its radius); and for a set without energised conductors or whose
// reductions have no single solution.
[[nodiscard]] LineConstants runLineConstants(const RunConductors& conductors, const EarthReturn& earth);

}  // namespace quorvel::profile
