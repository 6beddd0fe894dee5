#pragma once

#include <variant>

#include "engine/prepared_section.h"
#include "points/point_source.h"
#include "solve/point_solver.h"

namespace quorvel::profile {

// Solves points for a prepared section, in double precision, at the point
// as asked for (in meters, with no offset).
class SectionSolver {
 public:
  SectionSolver(PreparedSection section, SolverSettings settings) : section_(std::move(section)), settings_(settings) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const;

 private:
  PreparedSection section_;
  SolverSettings settings_;
};

// The solver of a run: the pole's exact single-precision solve, or a
// section's.
class RunSolver {
 public:
  explicit RunSolver(PointSolver pole) : solver_(std::move(pole)) {}
  explicit RunSolver(SectionSolver section) : solver_(std::move(section)) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const {
    if (const auto* pole = std::get_if<PointSolver>(&solver_)) {
      return pole->solve(point.solved);
    }
    return std::get<SectionSolver>(solver_).solve(point);
  }

 private:
  std::variant<PointSolver, SectionSolver> solver_;
};

}  // namespace quorvel::profile
