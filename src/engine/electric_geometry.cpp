/*
 * Decides which conductors count for the electric field and with what radii, or reports why the
 * set cannot be used. Each conductor is checked on its own first, and only those that pass are
 * compared in pairs, so a fault in one conductor is reported before any overlap. The first problem
 * found ends the check. The problem's kind and slots can then be turned into a clause for the
 * user.
 */
#include "engine/electric_geometry.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "model/line_model.h"

namespace quorvel {

std::optional<ConductorRadii> radiiOf(const ElectricConductor& c) {
  const double r = c.diameterM / 2;
  const int n = c.subconductors;
  if (n < 1) {
    return std::nullopt;
  }
  if (n == 1) {
    return ConductorRadii{r, r};
  }
  // Neighbouring subconductors stand a chord of the bundle's circle apart.
  const double spacing = c.bundleDiameterM * std::sin(std::numbers::pi / n);
  // The negated comparison also refuses a spacing or diameter that is NaN.
  if (!std::isfinite(c.bundleDiameterM) || !(spacing > c.diameterM)) {
    return std::nullopt;
  }
  const double a = c.bundleDiameterM / 2;
  // Two subconductors of radius 0.015 m on a 0.4 m circle give sqrt(2 x 0.015 x 0.2), about 0.077
  // m, against an outer radius of 0.215 m.
  const double equivalent = std::pow(n * r * std::pow(a, n - 1), 1.0 / n);
  return ConductorRadii{equivalent, a + r};
}

namespace {

bool allFinite(const ElectricConductor& c) {
  return std::isfinite(c.xM) && std::isfinite(c.heightM) && std::isfinite(c.phaseDeg) && std::isfinite(c.kvLineToLine);
}

}  // namespace

std::variant<std::vector<TakingPart>, ElectricPoleProblem> conductorsTakingPart(
    std::span<const ElectricConductor> conductors) {
  using Kind = ElectricPoleProblem::Kind;
  std::vector<TakingPart> taking;
  taking.reserve(conductors.size());
  for (const ElectricConductor& c : conductors) {
    // Comes before the height test, so a conductor below ground is still refused for a value that
    // is not finite. Its diameter and bundle, checked further down, do not matter.
    if (!allFinite(c)) {
      return ElectricPoleProblem{Kind::NotFinite, c.slot, 0};
    }
    if (c.heightM <= 0) {
      continue;
    }
    if (!(c.diameterM > 0) || !std::isfinite(c.diameterM)) {
      return ElectricPoleProblem{Kind::NoDiameter, c.slot, 0};
    }
    const std::optional<ConductorRadii> radii = radiiOf(c);
    if (!radii) {
      return ElectricPoleProblem{Kind::BadBundle, c.slot, 0};
    }
    if (c.heightM <= radii->outerM) {
      return ElectricPoleProblem{Kind::ReachesGround, c.slot, 0};
    }
    // Keeps a pointer to the caller's element, so the conductors must outlive the result.
    taking.push_back({&c, *radii});
  }
  for (std::size_t i = 0; i < taking.size(); ++i) {
    for (std::size_t j = i + 1; j < taking.size(); ++j) {
      const ElectricConductor& a = *taking[i].conductor;
      const ElectricConductor& b = *taking[j].conductor;
      const double dx = a.xM - b.xM;
      const double dy = a.heightM - b.heightM;
      const double reach = taking[i].radii.outerM + taking[j].radii.outerM;
      // Equality counts as overlapping, so conductors that just touch are refused.
      if (dx * dx + dy * dy <= reach * reach) {
        return ElectricPoleProblem{Kind::Overlapping, a.slot, b.slot};
      }
    }
  }
  return taking;
}

std::optional<ElectricPoleProblem> electricGeometryProblem(std::span<const ElectricConductor> conductors) {
  auto checked = conductorsTakingPart(conductors);
  if (const auto* problem = std::get_if<ElectricPoleProblem>(&checked)) {
    return *problem;
  }
  return std::nullopt;
}

// Declared with the problem in electric_field.h; here, so that a check of
// the geometry alone does not bring in the charges' solve.
std::string describeElectricPoleProblem(const ElectricPoleProblem& problem) {
  auto name = [](int slot) {
    if (slot >= 1 && slot <= kSlotCount) {
      return "the " + std::string(conductorName(slot));
    }
    // Slots outside the named range are described by their number.
    return "conductor " + std::to_string(slot);
  };
  using Kind = ElectricPoleProblem::Kind;
  switch (problem.kind) {
    case Kind::NotFinite:
      return name(problem.slot) + " has a position, height, phase or voltage that is not a number";
    case Kind::NoDiameter:
      return name(problem.slot) + " has no diameter above zero";
    case Kind::BadBundle:
      return name(problem.slot) + " has a bundle without subconductors or whose subconductors touch";
    case Kind::ReachesGround:
      return name(problem.slot) + " reaches the ground: its height is not above its radius";
    case Kind::Overlapping:
      return name(problem.slot) + " and " + name(problem.otherSlot) + " touch or overlap";
    case Kind::Singular:
      return "the conductors' potential coefficients have no single solution";
  }
  // Reached only if the kind holds none of the listed values.
  return {};
}

}  // namespace quorvel
