#pragma once

#include <span>

#include "engine/conductor.h"
#include "plan/options.h"

namespace quorvel::profile {

// Writes the run's conductors to its --write-section file, whole or not at
// all, as a section file that reads back to the same fields: the pole's
// slots among them, its neutral with the current it carries. Throws
// ProfileError when the file cannot be made, std::runtime_error when it
// cannot be written.
void writeSectionFile(const ProfileRun& run);

// The same with the conductors given (the best of --optimise-phasing).
void writeSectionFile(const ProfileRun& run, std::span<const Conductor> conductors);

}  // namespace quorvel::profile
