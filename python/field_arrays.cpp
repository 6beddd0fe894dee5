#include "field_arrays.h"

#include <algorithm>
#include <limits>
#include <thread>
#include <variant>
#include <vector>

#include "points/limits.h"

namespace quorvel::python {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr std::complex<double> kNoPhasor{kNoValue, kNoValue};

void clearElectric(const FieldArrays& a, std::size_t i) {
  a.ex[i] = kNoPhasor;
  a.ey[i] = kNoPhasor;
  a.eResultantKvM[i] = kNoValue;
  a.eMaxKvM[i] = kNoValue;
  a.eMinKvM[i] = kNoValue;
}

void clearMagnetic(const FieldArrays& a, std::size_t i) {
  a.resultantMg[i] = kNoValue;
  a.maxMg[i] = kNoValue;
  a.minMg[i] = kNoValue;
  a.resultantUt[i] = kNoValue;
  a.bx[i] = kNoPhasor;
  a.by[i] = kNoPhasor;
}

void solveRange(const PreparedSection& section, const FieldArrays& a, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    const SectionField at = section.at(a.x[i], a.y[i]);
    if (at.status != SectionField::Status::Ok) {
      clearMagnetic(a, i);
      clearElectric(a, i);
      a.status[i] = static_cast<std::int8_t>(
          at.status == SectionField::Status::InsideConductor ? PointStatus::InsideConductor : PointStatus::BeyondRange);
      continue;
    }
    a.resultantMg[i] = at.magnetic.resultant;
    a.maxMg[i] = at.magnetic.major;
    a.minMg[i] = at.magnetic.minor;
    // As the profile gives it: the resultant in mG over mG per uT.
    a.resultantUt[i] = at.magnetic.resultant / profile::kMilligaussPerMicrotesla;
    a.bx[i] = at.bx;
    a.by[i] = at.by;
    if (const auto* e = std::get_if<ElectricField>(&at.electric)) {
      a.ex[i] = e->horizontalKvM;
      a.ey[i] = e->verticalKvM;
      a.eResultantKvM[i] = e->resultantKvM;
      a.eMaxKvM[i] = e->maxKvM;
      a.eMinKvM[i] = e->minKvM;
      a.status[i] = static_cast<std::int8_t>(PointStatus::Ok);
    } else if (std::holds_alternative<ElectricInsideConductor>(at.electric)) {
      clearMagnetic(a, i);
      clearElectric(a, i);
      a.status[i] = static_cast<std::int8_t>(PointStatus::InsideConductor);
    } else {
      clearElectric(a, i);
      a.status[i] = static_cast<std::int8_t>(PointStatus::NoElectricField);
    }
  }
}

}  // namespace

void solveFields(const PreparedSection& section, const FieldArrays& arrays, unsigned threads) {
  const std::size_t cores = threads != 0 ? threads : std::max(1U, std::thread::hardware_concurrency());
  const std::size_t workers = std::clamp<std::size_t>(arrays.count / kPointsPerThread, 1, cores);
  if (workers == 1) {
    solveRange(section, arrays, 0, arrays.count);
    return;
  }
  // Contiguous shares, so that no two threads write one cache line but at
  // the shares' edges.
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  const std::size_t share = (arrays.count + workers - 1) / workers;
  for (std::size_t w = 1; w < workers; ++w) {
    const std::size_t begin = std::min(arrays.count, w * share);
    const std::size_t end = std::min(arrays.count, begin + share);
    pool.emplace_back([&section, &arrays, begin, end] { solveRange(section, arrays, begin, end); });
  }
  solveRange(section, arrays, 0, std::min(arrays.count, share));
}

}  // namespace quorvel::python
