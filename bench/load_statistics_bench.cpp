// A year of hourly loads (8,760 steps) of three circuits at the 10,001
// points of a lateral profile: every point's unit fields, each step's
// phasor sum and resultant, and the time-weighted mean, median, p95, p99
// and maximum, on one thread; beside a minimal loop doing the same
// arithmetic (the sums of the unit phasors times the currents, the
// resultant, and three std::nth_element on the values). The figures are
// set against numpy in python/bench/loads_bench.py.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "solve/load_fields.h"
#include "solve/run_conductors.h"
#include "year_of_loads.h"

namespace {

using quorvel::Conductor;
using quorvel::bench::kHoursOfYear;
using quorvel::bench::sumOfLeastStatistics;
using quorvel::bench::yearOfLoads;
using quorvel::profile::LoadFields;
using quorvel::profile::LoadScratch;
using quorvel::profile::PointStatistics;
using quorvel::profile::RunConductors;

constexpr std::size_t kSteps = kHoursOfYear;
constexpr std::size_t kPoints = 10001;

// Three horizontal 230 kV circuits side by side, 12 m up, 6 m apart.
RunConductors threeCircuits() {
  RunConductors conductors;
  const double phases[] = {0, -120, 120};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) {
      Conductor conductor;
      conductor.name = "c" + std::to_string(c) + "p" + std::to_string(i);
      conductor.circuit = "c" + std::to_string(c);
      conductor.xM = -24 + 18.0 * c + 6.0 * i;
      conductor.yM = 12 + 2.0 * c;
      conductor.amps = 500;
      conductor.phaseDeg = phases[i];
      conductor.diameterM = 0.03;
      conductors.set.push_back(conductor);
      conductors.phrases.push_back(conductor.name);
      conductors.origins.emplace_back();
    }
  }
  return conductors;
}

LoadFields yearOfFields() {
  return LoadFields(threeCircuits(), yearOfLoads(), {}, 0.01, quorvel::LimitOn::Resultant, {});
}

double pointX(std::size_t i) { return -500 + 0.1 * static_cast<double>(i); }

void BM_LoadStatisticsYear(benchmark::State& state) {
  const LoadFields fields = yearOfFields();
  const RunConductors conductors = threeCircuits();
  // The minimal loop's inputs: each circuit's unit phasors at every
  // point, and its currents.
  const auto series = yearOfLoads();
  std::vector<std::complex<double>> unitX(kPoints * 3);
  std::vector<std::complex<double>> unitY(kPoints * 3);
  for (std::size_t p = 0; p < kPoints; ++p) {
    for (std::size_t c = 0; c < 3; ++c) {
      for (std::size_t i = 0; i < 3; ++i) {
        const Conductor& k = conductors.set[c * 3 + i];
        const double dx = pointX(p) - k.xM;
        const double dy = 1 - k.yM;
        const double d2 = dx * dx + dy * dy;
        const std::complex<double> amps = std::polar(2.0, k.phaseDeg * std::numbers::pi / 180);
        unitX[p * 3 + c] += -amps * dy / d2;
        unitY[p * 3 + c] += amps * dx / d2;
      }
    }
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration realTime{};
  Clock::duration leastTime{};
  LoadScratch scratch;
  std::vector<double> values(kSteps);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    double sum = 0;
    for (std::size_t p = 0; p < kPoints; ++p) {
      PointStatistics s;
      fields.statisticsAt(pointX(p), 1, false, scratch, s);
      sum += s.b[2];
    }
    benchmark::DoNotOptimize(sum);
    const Clock::time_point middle = Clock::now();
    double least = 0;
    for (std::size_t p = 0; p < kPoints; ++p) {
      for (std::size_t t = 0; t < kSteps; ++t) {
        std::complex<double> bx;
        std::complex<double> by;
        for (std::size_t c = 0; c < 3; ++c) {
          bx += series.columns[c].values[t] * unitX[p * 3 + c];
          by += series.columns[c].values[t] * unitY[p * 3 + c];
        }
        values[t] = std::sqrt(std::norm(bx) + std::norm(by));
      }
      least += sumOfLeastStatistics(values);
    }
    benchmark::DoNotOptimize(least);
    const Clock::time_point end = Clock::now();
    realTime += middle - start;
    leastTime += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["seconds"] = std::chrono::duration<double>(realTime).count() / iterations;
  state.counters["least_seconds"] = std::chrono::duration<double>(leastTime).count() / iterations;
  state.counters["ratio"] = static_cast<double>(realTime.count()) / static_cast<double>(leastTime.count());
  // What a thread keeps besides the run: the steps' phasors and values.
  state.counters["scratch_bytes"] = static_cast<double>(kSteps * (4 * sizeof(double) + 2 * sizeof(double)));
}
BENCHMARK(BM_LoadStatisticsYear)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
