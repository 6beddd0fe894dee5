#include "field_arrays.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>
#include <variant>

#include "machine/usable_cpus.h"
#include "point_shares.h"

namespace quorvel::python {

namespace {

using profile::kQuantities;
using profile::kQuantityCount;

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr std::complex<double> kNoPhasor{kNoValue, kNoValue};

// The module's quantities are no ratios to a limit, so no reader looks at
// the settings.
const profile::SolverSettings kNoLimits{};

// Each quantity's value at point i, by the reader of its row, found at
// compile time so that the reader is inlined into the loop.
template <std::size_t... Q>
void writeMagnetic(const FieldArrays& a, std::size_t i, const SectionField& at, std::index_sequence<Q...>) {
  (
      [&] {
        constexpr auto read = kQuantities[Q].ofSection;
        if constexpr (inModule(kQuantities[Q]) && read != nullptr) {
          a.quantities[Q][i] = read(at, kNoLimits);
        }
      }(),
      ...);
}

template <std::size_t... Q>
void writeElectric(const FieldArrays& a, std::size_t i, const ElectricField& e, std::index_sequence<Q...>) {
  (
      [&] {
        constexpr auto read = kQuantities[Q].ofElectric;
        if constexpr (inModule(kQuantities[Q]) && read != nullptr) {
          a.quantities[Q][i] = read(e, kNoLimits);
        }
      }(),
      ...);
}

// NaN in the arrays of one field's quantities.
void writeNoValue(const FieldArrays& a, std::size_t i, bool electric) {
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    if (inModule(kQuantities[q]) && kQuantities[q].electric == electric) {
      a.quantities[q][i] = kNoValue;
    }
  }
  (electric ? a.ex : a.bx)[i] = kNoPhasor;
  (electric ? a.ey : a.by)[i] = kNoPhasor;
}

void writePoint(const FieldArrays& a, std::size_t i, const SectionField& at) {
  const auto* electric = std::get_if<ElectricField>(&at.electric);
  const bool inside =
      at.status == SectionField::Status::InsideConductor ||
      (at.status == SectionField::Status::Ok && std::holds_alternative<ElectricInsideConductor>(at.electric));
  if (at.status != SectionField::Status::Ok || inside) {
    writeNoValue(a, i, false);
    writeNoValue(a, i, true);
    a.status[i] = static_cast<std::int8_t>(inside ? PointStatus::InsideConductor : PointStatus::BeyondRange);
    return;
  }
  constexpr auto kEvery = std::make_index_sequence<kQuantityCount>();
  writeMagnetic(a, i, at, kEvery);
  a.bx[i] = at.bx;
  a.by[i] = at.by;
  if (electric == nullptr || !a.electric) {
    writeNoValue(a, i, true);
    a.status[i] = static_cast<std::int8_t>(PointStatus::NoElectricField);
    return;
  }
  writeElectric(a, i, *electric, kEvery);
  a.ex[i] = electric->horizontalKvM;
  a.ey[i] = electric->verticalKvM;
  a.status[i] = static_cast<std::int8_t>(PointStatus::Ok);
}

// The points the section solves at once: their fields stay in the first
// level cache until they are written.
constexpr std::size_t kPointsAtOnce = 64;

// Both fields of each point from the prepared section, a batch at a time.
void solveRange(const PreparedSection& section, const FieldArrays& a, std::size_t begin, std::size_t end) {
  std::array<SectionField, kPointsAtOnce> fields;
  for (std::size_t first = begin; first < end; first += kPointsAtOnce) {
    const std::size_t count = std::min(kPointsAtOnce, end - first);
    section.atPoints({a.x + first, count}, {a.y + first, count}, std::span(fields).first(count));
    for (std::size_t k = 0; k < count; ++k) {
      writePoint(a, first + k, fields[k]);
    }
  }
}

}  // namespace

void solveFields(const PreparedSection& section, const FieldArrays& arrays, unsigned threads) {
  const std::size_t cores = threads != 0 ? threads : quorvel::usableCpuCount();
  const std::size_t workers = std::clamp<std::size_t>(arrays.count / kPointsPerThread, 1, cores);
  solveInShares(arrays.count, workers,
                [&section, &arrays](std::size_t begin, std::size_t end) { solveRange(section, arrays, begin, end); });
}

}  // namespace quorvel::python
