#pragma once

#include <string>

#include "section/section_file.h"

// The checks of a section file's conductors taken together, beyond what
// the engine's sectionProblem refuses: what is almost always a typing
// slip is refused, what is likely one is warned of.

namespace quorvel::section {

// Refuses, as "FILE:LINE: ...", conductors of one circuit at different
// voltages (345 and 34.5) and two circuit names that differ only in case.
void checkCircuits(const SectionFile& section, const std::string& fileName);

// Adds a warning for a circuit of three or more current-carrying
// conductors all at one angle (a missing phase column), and for a
// grounded wire with a resistance and a gmr whose current is given as 0.
void warnOfLikelySlips(SectionFile& section, const std::string& fileName);

}  // namespace quorvel::section
