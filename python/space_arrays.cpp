#include "space_arrays.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "machine/usable_cpus.h"
#include "point_shares.h"

namespace quorvel::python {

namespace {

using profile::kQuantities;
using profile::kQuantityCount;

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr std::complex<double> kNoPhasor{kNoValue, kNoValue};
const profile::SolverSettings kNoLimits{};

// Each quantity's value at point i, by the reader of its row for the
// field, found at compile time so that the reader is inlined into the loop.
template <std::size_t... Q>
void writeMagnetic(const SpaceArrays& a, std::size_t i, const SpaceField& at, std::index_sequence<Q...>) {
  (
      [&] {
        constexpr auto read = kQuantities[Q].ofSpace;
        if constexpr (inLines(kQuantities[Q]) && read != nullptr) {
          a.quantities[Q][i] = read(at, kNoLimits);
        }
      }(),
      ...);
}

template <std::size_t... Q>
void writeElectric(const SpaceArrays& a, std::size_t i, const SpaceElectricField& e, std::index_sequence<Q...>) {
  (
      [&] {
        constexpr auto read = kQuantities[Q].ofSpaceElectric;
        if constexpr (inLines(kQuantities[Q]) && read != nullptr) {
          a.quantities[Q][i] = read(e, kNoLimits);
        }
      }(),
      ...);
}

// NaN in the arrays of one field's quantities and phasors.
void writeNoValue(const SpaceArrays& a, std::size_t i, bool electric) {
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    if (inLines(kQuantities[q]) && kQuantities[q].electric == electric) {
      a.quantities[q][i] = kNoValue;
    }
  }
  (electric ? a.ex : a.bx)[i] = kNoPhasor;
  (electric ? a.ey : a.by)[i] = kNoPhasor;
  (electric ? a.ez : a.bz)[i] = kNoPhasor;
}

void writeStatus(const SpaceArrays& a, std::size_t i, PointStatus status) {
  a.status[i] = static_cast<std::int8_t>(status);
}

// The point's values, as a section's: none within a conductor of either
// field (or beyond the double range), the magnetic field alone below the
// ground or where no conductor has a voltage.
void writePoint(const SpaceArrays& a, std::size_t i, const SpacePoint& point, const SpaceField& at) {
  if (at.status != SpaceField::Status::Ok) {
    writeNoValue(a, i, false);
    writeNoValue(a, i, true);
    writeStatus(
        a, i,
        at.status == SpaceField::Status::InsideConductor ? PointStatus::InsideConductor : PointStatus::BeyondRange);
    return;
  }
  const SpaceElectricField e = a.electric != nullptr ? a.electric->at(point) : SpaceElectricField{};
  if (a.electric != nullptr && e.status == SpaceElectricField::Status::InsideConductor) {
    writeNoValue(a, i, false);
    writeNoValue(a, i, true);
    writeStatus(a, i, PointStatus::InsideConductor);
    return;
  }
  constexpr auto kEvery = std::make_index_sequence<kQuantityCount>();
  writeMagnetic(a, i, at, kEvery);
  a.bx[i] = at.bx;
  a.by[i] = at.by;
  a.bz[i] = at.bz;
  if (a.electric == nullptr || e.status == SpaceElectricField::Status::BelowGround) {
    writeNoValue(a, i, true);
    writeStatus(a, i, PointStatus::NoElectricField);
    return;
  }
  writeElectric(a, i, e, kEvery);
  a.ex[i] = e.ex;
  a.ey[i] = e.ey;
  a.ez[i] = e.ez;
  writeStatus(a, i, PointStatus::Ok);
}

void solveRange(const PreparedSpace& space, const SpaceArrays& a, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const SpacePoint point{a.x[i], a.y[i], a.z[i]};
    writePoint(a, i, point, space.at(point));
  }
}

}  // namespace

void solveSpaceFields(const PreparedSpace& space, const SpaceArrays& arrays, unsigned threads) {
  const std::size_t cores = threads != 0 ? threads : quorvel::usableCpuCount();
  // A point costs a piece's closed form per piece of either field: a few
  // hundred points are worth a thread.
  const std::size_t pieces =
      space.pieces().size() + (arrays.electric != nullptr ? arrays.electric->pieces().size() : 0);
  const std::size_t perThread = std::max<std::size_t>(64, kPointsPerThread / std::max<std::size_t>(1, pieces));
  const std::size_t workers = std::clamp<std::size_t>(arrays.count / perThread, 1, cores);
  solveInShares(arrays.count, workers,
                [&space, &arrays](std::size_t begin, std::size_t end) { solveRange(space, arrays, begin, end); });
}

}  // namespace quorvel::python
