#pragma once

#include <array>
#include <cstddef>

#include "engine/prepared_section.h"
#include "solve/corona_line.h"
#include "solve/point_quantities.h"

// The corona's quantities of a section at many points, written into arrays
// the caller owns (the numpy arrays of Section.corona).

namespace quorvel::python {

// One array per corona quantity of the table (null for the others), each
// of `count` elements.
struct CoronaArrays {
  std::size_t count = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  std::array<double*, profile::kQuantityCount> quantities{};
};

// Writes every corona quantity at every point, as the profile's solvers
// do: the levels of `line` where the point has the electric field, NaN
// where it has not (below the ground, inside a conductor).
void solveCorona(const PreparedSection& section, const profile::CoronaLine& line, const CoronaArrays& arrays);

}  // namespace quorvel::python
