#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "points/point_source.h"

// --find-clearance as the run takes it: the circuits raised together, their
// conductors and the points the field is held within its limits at.

namespace quorvel::profile {

struct ProfileRun;

struct RaisePlan {
  std::vector<std::string> circuits;    // as named, in the order given
  std::vector<std::size_t> conductors;  // of those circuits, in the order of the set
  // The right-of-way edges of --row when an edge limit is given, or else
  // every point of the run with the edges.
  std::vector<AskedPoint> points;
  bool atEdgeLimits = false;
};

// The plan of --find-clearance for the circuits named (nothing when none
// is). Throws ProfileError for a run without section files, a name that is
// no circuit, a grid, and an option it cannot be combined with.
[[nodiscard]] std::optional<RaisePlan> raisePlan(const std::vector<std::string>& circuits, bool picturesAsked,
                                                 const ProfileRun& run);

}  // namespace quorvel::profile
