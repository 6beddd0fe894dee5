#pragma once

#include <memory>
#include <span>
#include <utility>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "points/point_source.h"
#include "solve/point_solver.h"

namespace quorvel::profile {

// Solves points near lines in three dimensions, in double precision, at
// the point as asked for (x and y in plan, z its height, in meters): the
// magnetic field of the prepared set, and its electric field where the
// conductors carry a voltage (`electric` not null).
class SpaceSolver {
 public:
  SpaceSolver(PreparedSpace space, SolverSettings settings,
              std::shared_ptr<const PreparedSpaceElectric> electric = nullptr)
      : space_(std::move(space)), settings_(settings), electric_(std::move(electric)) {}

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
  // The electric field's status and values at the point.
  void solveElectric(const SpacePoint& at, PointField& field) const;

  PreparedSpace space_;
  SolverSettings settings_;
  std::shared_ptr<const PreparedSpaceElectric> electric_;
};

// The point of an asked point near lines in three dimensions, in meters.
[[nodiscard]] SpacePoint spacePointOf(const AskedPoint& point);

}  // namespace quorvel::profile
