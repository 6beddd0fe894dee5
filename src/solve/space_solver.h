#pragma once

#include <span>
#include <utility>

#include "engine/prepared_space.h"
#include "points/point_source.h"
#include "solve/point_solver.h"

namespace quorvel::profile {

// Solves points near lines in three dimensions, in double precision, at
// the point as asked for (x and y in plan, z its height, in meters): the
// magnetic field alone, the prepared set's.
class SpaceSolver {
 public:
  SpaceSolver(PreparedSpace space, SolverSettings settings) : space_(std::move(space)), settings_(settings) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const;

  // Solves the asked point of each row into its field, each as `solve`
  // does.
  template <typename Row>
  void solveRows(std::span<Row> rows) const {
    for (Row& row : rows) {
      row.field = solve(row.asked);
    }
  }

 private:
  PreparedSpace space_;
  SolverSettings settings_;
};

// The point of an asked point near lines in three dimensions, in meters.
[[nodiscard]] SpacePoint spacePointOf(const AskedPoint& point);

}  // namespace quorvel::profile
