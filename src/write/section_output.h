#pragma once

#include <span>

#include "engine/conductor.h"
#include "plan/options.h"
#include "write/output.h"

namespace quorvel::profile {

// Writes the run's conductors to its --write-section file, whole or not at
// all, as a section file that reads back to the same fields: the pole's
// slots among them, its neutral with the current it carries; "-" is
// standard output, given as `standardOutput`. Throws ProfileError when the
// file cannot be made, std::runtime_error when it cannot be written.
void writeSectionFile(const ProfileRun& run, const TextSink& standardOutput);

// Throws ProfileError when the run's --write-section file cannot be made
// (its folder is not there or not writable), before the run writes
// anything.
void checkSectionFile(const ProfileRun& run);

// The same with the conductors given (the best of --optimise-phasing).
void writeSectionFile(const ProfileRun& run, std::span<const Conductor> conductors, const TextSink& standardOutput);

}  // namespace quorvel::profile
