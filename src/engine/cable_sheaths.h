#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/conductor.h"
#include "engine/prepared_section.h"

// The rules of cables' sheaths and of open conductors in a set. A sheath
// stands at its core's place, the one case of two conductors at one place,
// about a core that is a cable: below the ground, or shielded (its field
// kept in by the sheath). A core has at most one sheath, wider than
// the core. A sheath is a tube: its mean diameter and its resistance
// say all of it, its bonding how its current flows. Neither a sheath nor an
// open conductor has a voltage; an open conductor has no current, and a
// sheath's current is never given (induced when it is bonded at both
// ends, none otherwise).

namespace quorvel {

// The first problem of one conductor as a sheath or an open conductor.
[[nodiscard]] std::optional<SectionProblem::Kind> sheathOrOpenProblem(const Conductor& conductor);

// The first problem of the sheaths with their cores, the sheath first.
[[nodiscard]] std::optional<SectionProblem> coreProblem(std::span<const Conductor> conductors);

// The clause of a sheath's or open conductor's problem, as
// describeSectionProblem gives it.
[[nodiscard]] std::string describeSheathProblem(const SectionProblem& problem,
                                                const std::function<std::string(std::size_t)>& name);

}  // namespace quorvel
