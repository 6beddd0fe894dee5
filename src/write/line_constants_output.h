#pragma once

#include <string>

#include "plan/options.h"

// --line-constants: the run's line constants as rows quantity, row,
// column, real, imaginary, unit, circuit, through one table of those
// columns: an aligned table after lines saying how they were worked out,
// or CSV with a header row and round-trip digits. Per km, per mile when
// the run's lengths are in feet.
//
//   z_phase, y_phase        the phase matrices, rows and columns named by
//                           the conductors' names
//   z_sequence, y_sequence  a circuit's sequence matrix, rows and columns
//                           0, 1, 2 (zero, positive, negative)
//   z_zero_mutual,          the zero-sequence mutual of two circuits, row
//   y_zero_mutual           and column named by the circuits

namespace quorvel::profile {

[[nodiscard]] std::string lineConstantsText(const ProfileRun& run, bool csv);

}  // namespace quorvel::profile
