#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"

// Why the conductors of the tower and wire files cannot be prepared, said
// at the rows concerned: the engine names conductors and points by their
// places in the set, each conductor here keeps its file and the line of
// each point's row.

namespace quorvel::section {

struct SpaceOrigin {
  std::string file;
  std::vector<int> lines;  // the row of each point of the path
};

// "FILE:LINE: what", for the problem of the set `conductors` read from
// `origins` (one per conductor).
[[nodiscard]] std::string spaceProblemMessage(const SpaceProblem& problem, std::span<const SpaceConductor> conductors,
                                              std::span<const SpaceOrigin> origins);

// Why a conductor's charges cannot be solved ("it comes within its own
// radius of the ground").
[[nodiscard]] std::string spaceElectricReason(SpaceElectricProblem::Kind kind);

// "FILE:LINE: electric field: CONDUCTOR: why", at the first row of the
// conductor whose charges cannot be solved.
[[nodiscard]] std::string spaceElectricProblemMessage(const SpaceElectricProblem& problem,
                                                      std::span<const SpaceConductor> conductors,
                                                      std::span<const SpaceOrigin> origins);

}  // namespace quorvel::section
