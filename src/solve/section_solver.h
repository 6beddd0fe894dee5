#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <variant>

#include "engine/prepared_section.h"
#include "points/point_source.h"
#include "solve/point_solver.h"
#include "solve/space_solver.h"

namespace quorvel::profile {

// Solves points for a prepared section, in double precision, at the point
// as asked for (in meters, with no offset).
class SectionSolver {
 public:
  SectionSolver(PreparedSection section, SolverSettings settings) : section_(std::move(section)), settings_(settings) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const;

  // Solves the asked point of each row into its field, each as `solve`
  // does, a batch of points at a time.
  template <typename Row>
  void solveRows(std::span<Row> rows) const;

 private:
  // The field at the point from the section's field there.
  [[nodiscard]] PointField fieldOf(const AskedPoint& point, const SectionField& at) const;

  PreparedSection section_;
  SolverSettings settings_;
};

template <typename Row>
void SectionSolver::solveRows(std::span<Row> rows) const {
  constexpr std::size_t kAtOnce = 64;
  std::array<double, kAtOnce> x;
  std::array<double, kAtOnce> y;
  std::array<SectionField, kAtOnce> fields;
  for (std::size_t first = 0; first < rows.size(); first += kAtOnce) {
    const std::size_t count = std::min(kAtOnce, rows.size() - first);
    for (std::size_t k = 0; k < count; ++k) {
      x[k] = rows[first + k].asked.x.in(Unit::Meters);
      y[k] = rows[first + k].asked.y.in(Unit::Meters);
    }
    section_.atPoints(std::span(x).first(count), std::span(y).first(count), std::span(fields).first(count));
    for (std::size_t k = 0; k < count; ++k) {
      rows[first + k].field = fieldOf(rows[first + k].asked, fields[k]);
    }
  }
}

// The solver of a run: the pole's exact single-precision solve, a
// section's, or that of lines in three dimensions.
class RunSolver {
 public:
  explicit RunSolver(PointSolver pole) : solver_(std::move(pole)) {}
  explicit RunSolver(SectionSolver section) : solver_(std::move(section)) {}
  explicit RunSolver(SpaceSolver space) : solver_(std::move(space)) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const {
    if (const auto* pole = std::get_if<PointSolver>(&solver_)) {
      return pole->solve(point.solved);
    }
    if (const auto* space = std::get_if<SpaceSolver>(&solver_)) {
      return space->solve(point);
    }
    return std::get<SectionSolver>(solver_).solve(point);
  }

  // Solves the asked point of each row (a type with `asked` and `field`)
  // into its field, as `solve` does.
  template <typename Row>
  void solveRows(std::span<Row> rows) const {
    if (const auto* pole = std::get_if<PointSolver>(&solver_)) {
      for (Row& row : rows) {
        row.field = pole->solve(row.asked.solved);
      }
      return;
    }
    if (const auto* space = std::get_if<SpaceSolver>(&solver_)) {
      space->solveRows(rows);
      return;
    }
    std::get<SectionSolver>(solver_).solveRows(rows);
  }

 private:
  std::variant<PointSolver, SectionSolver, SpaceSolver> solver_;
};

}  // namespace quorvel::profile
