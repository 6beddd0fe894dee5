#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

#include "engine/prepared_section.h"
#include "solve/point_quantities.h"

// Both fields of a section at many points, written into arrays the caller
// owns (the numpy arrays of the result), on several threads at once.

namespace quorvel::python {

// What is known at a point, one byte of the status array.
enum class PointStatus : std::int8_t {
  Ok = 0,               // both fields
  InsideConductor = 1,  // within a conductor: no value
  NoElectricField = 2,  // below the ground: the magnetic field alone
  BeyondRange = 3,      // the currents give a field beyond the double range: no value
};

// Whether the module gives a quantity of the table: every one but the
// ratios to a limit, which it has not, and those of lines in three
// dimensions, which a section has not.
[[nodiscard]] constexpr bool inModule(const profile::QuantityRow& entry) { return !entry.againstLimit && !entry.space; }

// How many quantities the module gives.
[[nodiscard]] constexpr std::size_t moduleQuantityCount() {
  std::size_t count = 0;
  for (const profile::QuantityRow& entry : profile::kQuantities) {
    count += inModule(entry) ? 1 : 0;
  }
  return count;
}

// One array per quantity of the table that the module gives (null for the
// others), then the phasors and the status, each of `count` elements. NaN
// stands where a point has no value.
struct FieldArrays {
  std::size_t count = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  std::array<double*, profile::kQuantityCount> quantities{};
  std::complex<double>* bx = nullptr;
  std::complex<double>* by = nullptr;
  std::complex<double>* ex = nullptr;
  std::complex<double>* ey = nullptr;
  std::int8_t* status = nullptr;
  // False when no conductor has a voltage: no point has an electric field.
  bool electric = true;
};

// The points from fewer than this many on are shared among threads.
inline constexpr std::size_t kPointsPerThread = 8192;

// Writes every array at every point, each element once, on up to
// `threads` threads (0 for one per core). Allocates only the threads.
void solveFields(const PreparedSection& section, const FieldArrays& arrays, unsigned threads);

}  // namespace quorvel::python
