#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "field_arrays.h"
#include "solve/point_quantities.h"

// Both fields of lines in three dimensions at many points, written into
// arrays the caller owns (the numpy arrays of the result), on several
// threads at once.

namespace quorvel::python {

// Whether the lines' result has a quantity of the table: every magnetic and
// electric one lines in three dimensions have (the components among them),
// but the ratios to a limit, which the module has not.
[[nodiscard]] constexpr bool inLines(const profile::QuantityRow& entry) {
  return !entry.againstLimit && (entry.ofSpace != nullptr || entry.ofSpaceElectric != nullptr);
}

[[nodiscard]] constexpr std::size_t linesQuantityCount() {
  std::size_t count = 0;
  for (const profile::QuantityRow& entry : profile::kQuantities) {
    count += inLines(entry) ? 1 : 0;
  }
  return count;
}

// One array per quantity the lines' result has (null for the others), the
// six phasors and the status (Ok, InsideConductor, NoElectricField or
// BeyondRange), each of `count` elements; NaN where a point has no value.
// The electric values are NaN at every point when `electric` is null (no
// conductor has a voltage).
struct SpaceArrays {
  std::size_t count = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  const double* z = nullptr;
  std::array<double*, profile::kQuantityCount> quantities{};
  std::complex<double>* bx = nullptr;
  std::complex<double>* by = nullptr;
  std::complex<double>* bz = nullptr;
  std::complex<double>* ex = nullptr;
  std::complex<double>* ey = nullptr;
  std::complex<double>* ez = nullptr;
  std::int8_t* status = nullptr;
  const PreparedSpaceElectric* electric = nullptr;
};

// Writes every array at every point, each element once, on up to
// `threads` threads (0 for one per core). Allocates only the threads.
void solveSpaceFields(const PreparedSpace& space, const SpaceArrays& arrays, unsigned threads);

}  // namespace quorvel::python
