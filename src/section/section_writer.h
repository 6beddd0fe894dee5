#pragma once

#include <span>
#include <string>

#include "engine/conductor.h"

namespace quorvel::section {

// The conductors as a section file: a header row (lengths in meters), then
// a row per conductor with every number in the fewest digits that read back
// to the same double, so that the file reads back to the same conductors.
// A text cell is quoted when it holds a comma, a quote, a line end or blanks
// around it; a diameter of 0 (none given) is left blank, as is a bundle
// diameter of 0. The shielded column is written only when
// a conductor is shielded.
[[nodiscard]] std::string sectionText(std::span<const Conductor> conductors);

}  // namespace quorvel::section
