#pragma once

#include <cstddef>
#include <functional>

#include "plan/options.h"
#include "write/phasing_output.h"

// An --optimise-phasing run: the exhaustive search of the plan's
// arrangements, then the present arrangement and the best worked out
// afresh by the engine, as the table and the CSV show them and
// --write-section writes the best.

namespace quorvel::profile {

// How many of the best are shown.
inline constexpr std::size_t kBestShown = 10;

// Searches the run's plan; `progress` is told the arrangements done.
// Throws ProfileError when no point has the field the objective needs.
[[nodiscard]] PhasingReport optimisePhasing(const ProfileRun& run,
                                            const std::function<void(std::size_t, std::size_t)>& progress);

}  // namespace quorvel::profile
