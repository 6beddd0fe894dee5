#pragma once

#include <span>
#include <string>

#include "engine/conductor.h"

namespace quorvel::section {

// The conductors as a section file: a header row naming every column the
// reader knows, in the order of its table (lengths in meters, resistances in
// ohm/km), then a row per conductor with every number in the fewest digits
// that read back to the same double, so that the file reads back to the
// same conductors. A text cell is quoted when it holds a comma, a quote, a
// line end or blanks around it; a length or resistance of 0 (none given) is
// left blank, as are an induced wire's current and phase, for the reader
// to induce again.
[[nodiscard]] std::string sectionText(std::span<const Conductor> conductors);

}  // namespace quorvel::section
