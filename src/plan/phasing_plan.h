#pragma once

#include <optional>
#include <string>
#include <vector>

#include "phasing/arrangements.h"
#include "phasing/phasing_search.h"
#include "points/point_source.h"

// --optimise-phasing as the run takes it: the field kept lowest, the
// circuits rephased and the points the field is taken over.

namespace quorvel::profile {

struct ProfileRun;

struct PhasingPlan {
  phasing::Objective objective = phasing::Objective::Magnetic;
  // Each circuit: the conductors sharing a circuit label, in the order of
  // the set; the pole's slots, which carry none, as its two transmission
  // circuits (slots 1-3 and 4-6) and its distribution line (7-9).
  std::vector<phasing::Circuit> circuits;
  // The right-of-way edges of --row, or else every point of the run.
  std::vector<AskedPoint> points;
  bool atEdges = false;
};

// The circuits of a set of conductors: each label's conductors, and the
// pole's three groups for the conductors named pole-N that carry none
// and come from no file (`fromFile` empty).
[[nodiscard]] std::vector<phasing::Circuit> runCircuits(const std::vector<Conductor>& conductors,
                                                        const std::vector<std::string>& origins);

// The plan of --optimise-phasing for the field kept lowest (nothing
// without it) over the run's points; `picturesAsked` tells whether --svg,
// --png or --pdf is given. Throws ProfileError for an option it cannot be
// combined with, a circuit with an induced current, and a search too large
// to make exhaustively.
[[nodiscard]] std::optional<PhasingPlan> phasingPlan(std::optional<phasing::Objective> objective, bool picturesAsked,
                                                     const ProfileRun& run);

}  // namespace quorvel::profile
