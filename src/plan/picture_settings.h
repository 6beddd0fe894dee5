#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plan/options.h"

// The checks and settings of --map, --svg, --levels, --field and --log.

namespace quorvel::profile {

// Checks the picture options against the points of the run and fills in
// run.pictures (and the Summary form for --svg alone). Throws ProfileError
// naming the option.
void preparePictures(const CommandLine& line, ProfileRun& run);

// The most levels --levels may give: each is a contour traced over the
// whole grid.
inline constexpr std::size_t kMostLevels = 100;

// The levels of --levels: values separated by commas, each in mG or with
// the unit mG, uT or µT; for the electric field (`electric`), each in kV/m
// or with the unit kV/m or V/m; at most kMostLevels of them. Throws
// ProfileError with the reason.
[[nodiscard]] std::vector<double> levelsOf(const std::string& text, bool electric = false);

}  // namespace quorvel::profile
