#pragma once

#include <string>
#include <vector>

#include "model/line_model.h"

// The conductors of a pole that stand where an overhead line cannot: a
// height of 0 or below is accepted (the magnetic field is worked out for it
// as for any other), but it is almost always a slip, so it is named.

namespace quorvel {

// One line for each overhead conductor (slots 1 to 10; the underground
// cable, slot 11, belongs below the ground) at a height of 0 or below, with
// its height in `unit`: "the neutral conductor (slot 10) is at or below the
// ground (height -0.5 m)".
[[nodiscard]] std::vector<std::string> conductorsAtOrBelowGround(const ConductorTable& table, Unit unit);

}  // namespace quorvel
