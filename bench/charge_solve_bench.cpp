// The one-off solve of a large section's charges, in place, beside a
// one-thread LAPACK Cholesky (dpotrf and dpotrs) of the same matrix.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "engine/symmetric_solve.h"

#ifdef QUORVEL_LAPACK_YARDSTICK
extern "C" {
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, double* b,
             const int* ldb, int* info);
// OpenBLAS's own: present in a threaded build, where it pins the yardstick
// to one thread; the serial build has one anyway.
void openblas_set_num_threads(int threads) __attribute__((weak));
}
#endif

namespace {

// The potential coefficients (over 1 / (2 pi eps0)) of n conductors of 1 cm
// radius on a lattice 60 m wide from 8 m up, column by column.
std::vector<double> latticeCoefficients(std::size_t n) {
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<double> x(n);
  std::vector<double> h(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = -30 + 60.0 * static_cast<double>(i % columns) / static_cast<double>(columns);
    h[i] = 8 + 40.0 * static_cast<double>(i / columns) / static_cast<double>(columns);
  }
  std::vector<double> p(n * n);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      const double dx = x[i] - x[j];
      const double direct = h[i] - h[j];
      const double image = h[i] + h[j];
      p[i + j * n] =
          i == j ? std::log(2 * h[i] / 0.01) : std::log((dx * dx + image * image) / (dx * dx + direct * direct)) / 2;
    }
  }
  return p;
}

// Two right-hand sides: the voltages' real and imaginary parts.
std::vector<double> voltages(std::size_t n) {
  std::vector<double> v(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = static_cast<double>(i % 3) * 2 * std::numbers::pi / 3;
    v[i] = 132790 * std::cos(phase);
    v[n + i] = 132790 * std::sin(phase);
  }
  return v;
}

// Each iteration solves the same system twice, ours and LAPACK's, each on
// a fresh copy of the matrix (the copies not timed); the iteration's time
// is ours. "ratio" is ours over LAPACK's.
void BM_ChargeSolveAgainstLapack(benchmark::State& state) {
#ifndef QUORVEL_LAPACK_YARDSTICK
  state.SkipWithError("no LAPACK to compare with (tools/ensure-deps test installs one)");
  for (auto _ : state) {
  }
#else
  if (openblas_set_num_threads != nullptr) {
    openblas_set_num_threads(1);
  }
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> coefficients = latticeCoefficients(n);
  const std::vector<double> rhs = voltages(n);
  std::vector<double> matrix;
  std::vector<double> solution;
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{};
  Clock::duration theirs{};
  for (auto _ : state) {
    matrix = coefficients;
    solution = rhs;
    const Clock::time_point start = Clock::now();
    const bool solved = quorvel::solveSymmetricInPlace(matrix, n, solution);
    const Clock::time_point end = Clock::now();
    benchmark::DoNotOptimize(solved);
    benchmark::DoNotOptimize(solution.data());
    matrix = coefficients;
    solution = rhs;
    const int order = static_cast<int>(n);
    const int columns = 2;
    int info = 0;
    const Clock::time_point lapackStart = Clock::now();
    dpotrf_("L", &order, matrix.data(), &order, &info);
    dpotrs_("L", &order, &columns, matrix.data(), &order, solution.data(), &order, &info);
    const Clock::time_point lapackEnd = Clock::now();
    benchmark::DoNotOptimize(solution.data());
    ours += end - start;
    theirs += lapackEnd - lapackStart;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ms"] = std::chrono::duration<double, std::milli>(ours).count() / iterations;
  state.counters["lapack_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / iterations;
  state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(theirs.count());
#endif
}
BENCHMARK(BM_ChargeSolveAgainstLapack)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
