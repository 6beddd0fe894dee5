#pragma once

#include <string>

#include "model/line_model.h"
#include "pole/pole.h"

// A conductor table as a pole file, the text readPoleFile reads, whole or
// as the changes to a file that was read.

namespace quorvel {

// The pole file of the table: a comment saying what the columns hold, then
// one line per slot, aligned, each with the conductor's name as a comment.
// Every value is written with the fewest digits (at most 9) that read back
// through readPoleFile to the same single, so the file reads back to the
// identical table. The phase and current of slots 10 and 11 are written
// "-": they are computed at each solve and a pole file cannot set them.
[[nodiscard]] std::string poleFileText(const ConductorTable& table);

// The pole file that was read, with the values in which `table` differs
// from the table it gave written anew, each as poleFileText writes it (a
// length where the file had one in feet in feet, when that reads back
// exactly and is no longer) and the blanks after it taken or given so that
// the rest of its line keeps its place. Every other byte stays: comments,
// blank lines, the electric columns, the order of the lines, their ends.
// A slot the file does not give but that the table changes is added on a
// line at the end, with "-" for the values that did not change. The phase
// and current of slots 10 and 11 are never written: they are computed at
// each solve.
[[nodiscard]] std::string keptPoleFileText(const KeptPoleFile& kept, const ConductorTable& table);

}  // namespace quorvel
