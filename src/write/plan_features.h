#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/space_conductor.h"
#include "pictures/plan_map.h"
#include "values/plan_polygon.h"
#include "values/tower_place.h"

// What a plan map draws of a run's lines in three dimensions: every
// conductor's path seen from above, the towers of each line of a tower file
// marked where they stand and named by line and their own number ("L1 T3"
// for the file's tower 3 of line L1), a wire of a wire file named by its
// name, and the footprints.

namespace quorvel::profile {

// The line a conductor belongs to when it hangs from a tower file's towers
// (its attachments, one per tower in order), or none for a wire drawn point
// by point.
using TowerLineOf = std::vector<std::optional<std::string>>;

[[nodiscard]] pictures::PlanFeatures planFeaturesOf(std::span<const SpaceConductor> conductors,
                                                    const TowerLineOf& lines, std::span<const TowerPlace> towers,
                                                    std::span<const Footprint> footprints);

}  // namespace quorvel::profile
