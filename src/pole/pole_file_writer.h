#pragma once

#include <string>

#include "model/line_model.h"

// A conductor table as a pole file, the text readPoleFile reads.

namespace quorvel {

// The pole file of the table: a comment saying what the columns hold, then
// one line per slot, aligned, each with the conductor's name as a comment.
// Every value is written with the fewest digits (at most 9) that read back
// through readPoleFile to the same single, so the file reads back to the
// identical table. The phase and current of slots 10 and 11 are written
// "-": they are computed at each solve and a pole file cannot set them.
[[nodiscard]] std::string poleFileText(const ConductorTable& table);

}  // namespace quorvel
