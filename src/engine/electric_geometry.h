#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "engine/electric_field.h"

// The geometry of a set of conductors for the electric field, apart from
// its charges: which conductors take part, with the radii that stand for
// them, or the first problem that keeps the field from being prepared
// (conductors that touch, one that reaches the ground, a bad bundle). The
// interactive program checks a pole with it without the charge solve.

namespace quorvel {

// The radius that stands for a conductor in its own potential coefficient,
// and the radius of what it occupies.
struct ConductorRadii {
  double equivalentM = 0;
  double outerM = 0;
};

// A bundle of n subconductors of radius r on a circle of radius A acts, seen
// from a distance, as one conductor of radius (n r A^(n-1))^(1/n).
[[nodiscard]] std::optional<ConductorRadii> radiiOf(const ElectricConductor& c);

struct TakingPart {
  const ElectricConductor* conductor = nullptr;
  ConductorRadii radii;
};

// The conductors above the ground, each checked on its own, or the first
// problem met.
[[nodiscard]] std::variant<std::vector<TakingPart>, ElectricPoleProblem> conductorsTakingPart(
    std::span<const ElectricConductor> conductors);

// The first problem of the set's geometry, or none; the charges' solve can
// still find the set singular.
[[nodiscard]] std::optional<ElectricPoleProblem> electricGeometryProblem(std::span<const ElectricConductor> conductors);

}  // namespace quorvel
