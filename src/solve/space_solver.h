#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "points/point_source.h"
#include "solve/load_fields.h"
#include "solve/point_solver.h"

namespace quorvel::profile {

// Solves points near lines in three dimensions, in double precision, at
// the point as asked for (x and y in plan, z its height, in meters): the
// magnetic field of the prepared set, and its electric field where the
// conductors carry a voltage (`electric` not null).
// The point of an asked point near lines in three dimensions, in meters.
[[nodiscard]] SpacePoint spacePointOf(const AskedPoint& point);

class SpaceSolver {
 public:
  SpaceSolver(PreparedSpace space, SolverSettings settings,
              std::shared_ptr<const PreparedSpaceElectric> electric = nullptr)
      : space_(std::move(space)), settings_(std::move(settings)), electric_(std::move(electric)) {}
  // With the fields over a load file's steps: each point's statistics too.
  SpaceSolver(PreparedSpace space, SolverSettings settings, std::shared_ptr<const PreparedSpaceElectric> electric,
              std::shared_ptr<const LoadFields> loads)
      : space_(std::move(space)),
        settings_(std::move(settings)),
        electric_(std::move(electric)),
        loads_(std::move(loads)) {}

  [[nodiscard]] PointField solve(const AskedPoint& point) const;

  // Solves the asked point of each row into its field, each as `solve`
  // does, a batch of points at a time.
  template <typename Row>
  void solveRows(std::span<Row> rows) const {
    constexpr std::size_t kAtOnce = 64;
    std::array<SpacePoint, kAtOnce> points;
    std::array<SpaceField, kAtOnce> fields;
    LoadScratch scratch;
    for (std::size_t first = 0; first < rows.size(); first += kAtOnce) {
      const std::size_t count = std::min(kAtOnce, rows.size() - first);
      for (std::size_t k = 0; k < count; ++k) {
        points[k] = spacePointOf(rows[first + k].asked);
      }
      space_.atPoints(std::span(points).first(count), std::span(fields).first(count));
      for (std::size_t k = 0; k < count; ++k) {
        rows[first + k].field = fieldOf(rows[first + k].asked, fields[k], scratch);
      }
    }
  }

 private:
  // The field at the point from the set's field there.
  [[nodiscard]] PointField fieldOf(const AskedPoint& point, const SpaceField& at, LoadScratch& scratch) const;

  // The electric field's status and values at the point.
  void solveElectric(const SpacePoint& at, PointField& field) const;

  PreparedSpace space_;
  SolverSettings settings_;
  std::shared_ptr<const PreparedSpaceElectric> electric_;
  std::shared_ptr<const LoadFields> loads_;
};

}  // namespace quorvel::profile
