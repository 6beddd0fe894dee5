#include "space_arrays.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include "machine/usable_cpus.h"

namespace quorvel::python {

namespace {

using profile::kQuantities;
using profile::kQuantityCount;

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr std::complex<double> kNoPhasor{kNoValue, kNoValue};
const profile::SolverSettings kNoLimits{};

// Each quantity's value at point i, by the reader of its row, found at
// compile time so that the reader is inlined into the loop.
template <std::size_t... Q>
void writeQuantities(const SpaceArrays& a, std::size_t i, const SpaceField& at, std::index_sequence<Q...>) {
  (
      [&] {
        if constexpr (inLines(kQuantities[Q])) {
          a.quantities[Q][i] = kQuantities[Q].ofSpace(at, kNoLimits);
        }
      }(),
      ...);
}

void writePoint(const SpaceArrays& a, std::size_t i, const SpaceField& at) {
  if (at.status != SpaceField::Status::Ok) {
    for (std::size_t q = 0; q < kQuantityCount; ++q) {
      if (inLines(kQuantities[q])) {
        a.quantities[q][i] = kNoValue;
      }
    }
    a.bx[i] = a.by[i] = a.bz[i] = kNoPhasor;
    a.status[i] = static_cast<std::int8_t>(
        at.status == SpaceField::Status::InsideConductor ? PointStatus::InsideConductor : PointStatus::BeyondRange);
    return;
  }
  writeQuantities(a, i, at, std::make_index_sequence<kQuantityCount>());
  a.bx[i] = at.bx;
  a.by[i] = at.by;
  a.bz[i] = at.bz;
  a.status[i] = static_cast<std::int8_t>(PointStatus::Ok);
}

void solveRange(const PreparedSpace& space, const SpaceArrays& a, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    writePoint(a, i, space.at({a.x[i], a.y[i], a.z[i]}));
  }
}

}  // namespace

void solveSpaceFields(const PreparedSpace& space, const SpaceArrays& arrays, unsigned threads) {
  const std::size_t cores = threads != 0 ? threads : quorvel::usableCpuCount();
  // A point costs a piece's closed form per piece: a few hundred points
  // are worth a thread.
  const std::size_t perThread =
      std::max<std::size_t>(64, kPointsPerThread / std::max<std::size_t>(1, space.pieces().size()));
  const std::size_t workers = std::clamp<std::size_t>(arrays.count / perThread, 1, cores);
  if (workers == 1) {
    solveRange(space, arrays, 0, arrays.count);
    return;
  }
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  const std::size_t share = (arrays.count + workers - 1) / workers;
  for (std::size_t w = 1; w < workers; ++w) {
    const std::size_t begin = std::min(arrays.count, w * share);
    const std::size_t end = std::min(arrays.count, begin + share);
    pool.emplace_back([&space, &arrays, begin, end] { solveRange(space, arrays, begin, end); });
  }
  solveRange(space, arrays, 0, std::min(arrays.count, share));
}

}  // namespace quorvel::python
