#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

#include "engine/prepared_section.h"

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

// One array per quantity, each of `count` elements. NaN stands where a
// point has no value.
struct FieldArrays {
  std::size_t count = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  double* resultantMg = nullptr;
  double* maxMg = nullptr;
  double* minMg = nullptr;
  double* resultantUt = nullptr;
  std::complex<double>* bx = nullptr;
  std::complex<double>* by = nullptr;
  std::complex<double>* ex = nullptr;
  std::complex<double>* ey = nullptr;
  double* eResultantKvM = nullptr;
  double* eMaxKvM = nullptr;
  double* eMinKvM = nullptr;
  std::int8_t* status = nullptr;
};

// The points from fewer than this many on are shared among threads.
inline constexpr std::size_t kPointsPerThread = 8192;

// Fills the arrays at every point, on up to `threads` threads (0 for one
// per core). Allocates only the threads.
void solveFields(const PreparedSection& section, const FieldArrays& arrays, unsigned threads);

}  // namespace quorvel::python
