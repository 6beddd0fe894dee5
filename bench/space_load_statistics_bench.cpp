// A year of hourly loads (8,760 steps) of three circuits in three
// dimensions, each a sagged 1,000 m span, at the 1,001 points of a plan
// profile across them: every point's unit fields of each circuit (its
// straight pieces summed), each step's sum of the three components'
// phasors and its resultant, and the time-weighted mean, median, p95, p99
// and maximum, on one thread; beside a minimal loop doing the same
// arithmetic from unit phasors worked out beforehand (the sums times the
// currents, the resultant, and three std::nth_element on the values).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <string>
#include <variant>
#include <vector>

#include "engine/prepared_space.h"
#include "section/load_file.h"
#include "solve/load_fields.h"
#include "solve/run_conductors.h"
#include "year_of_loads.h"

namespace {

using quorvel::SpaceConductor;
using quorvel::SpacePoint;
using quorvel::bench::kHoursOfYear;
using quorvel::bench::sumOfLeastStatistics;
using quorvel::bench::yearOfLoads;
using quorvel::profile::LoadFields;
using quorvel::profile::LoadScratch;
using quorvel::profile::PointStatistics;
using quorvel::profile::RunConductors;

constexpr std::size_t kSteps = kHoursOfYear;
constexpr std::size_t kPoints = 1001;

// Three horizontal circuits side by side, 20 m up at the towers, sagging
// 10 m, along y.
std::vector<SpaceConductor> threeCircuits() {
  std::vector<SpaceConductor> paths;
  const double phases[] = {0, -120, 120};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 3; ++i) {
      SpaceConductor conductor;
      conductor.wire.name = "c" + std::to_string(c) + "/p" + std::to_string(i);
      conductor.wire.circuit = "c" + std::to_string(c);
      conductor.wire.amps = 500;
      conductor.wire.phaseDeg = phases[i];
      conductor.wire.diameterM = 0.03;
      const double x = -24 + 18.0 * c + 6.0 * i;
      conductor.path = {{x, -500, 20}, {x, 500, 20}};
      conductor.sagM = {10};
      paths.push_back(conductor);
    }
  }
  return paths;
}

RunConductors runOf(const std::vector<SpaceConductor>& paths) {
  RunConductors conductors;
  for (const SpaceConductor& c : paths) {
    conductors.set.push_back(c.wire);
    conductors.phrases.push_back(c.wire.name);
    conductors.origins.emplace_back();
  }
  return conductors;
}

SpacePoint pointAt(std::size_t i) { return {-50 + 0.1 * static_cast<double>(i), 0, 1}; }

void BM_SpaceLoadStatisticsYear(benchmark::State& state) {
  const std::vector<SpaceConductor> paths = threeCircuits();
  const quorvel::section::LoadSeries series = yearOfLoads();
  const LoadFields fields(runOf(paths), paths, series, 0.01, quorvel::LimitOn::Resultant, {});
  // The minimal loop's inputs: each circuit's unit phasors at every point.
  std::vector<std::array<std::complex<double>, 3>> unit(kPoints * 3);
  for (std::size_t c = 0; c < 3; ++c) {
    std::vector<SpaceConductor> circuit(paths.begin() + static_cast<std::ptrdiff_t>(3 * c),
                                        paths.begin() + static_cast<std::ptrdiff_t>(3 * c + 3));
    for (SpaceConductor& k : circuit) {
      k.wire.amps = 1;
    }
    const auto prepared = std::get<quorvel::PreparedSpace>(quorvel::PreparedSpace::prepare(circuit, 0.01));
    for (std::size_t p = 0; p < kPoints; ++p) {
      const quorvel::SpaceField f = prepared.at(pointAt(p));
      unit[p * 3 + c] = {f.bx, f.by, f.bz};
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
      fields.statisticsAt(pointAt(p), false, scratch, s);
      sum += s.b[2];
    }
    benchmark::DoNotOptimize(sum);
    const Clock::time_point middle = Clock::now();
    double least = 0;
    for (std::size_t p = 0; p < kPoints; ++p) {
      for (std::size_t t = 0; t < kSteps; ++t) {
        std::array<std::complex<double>, 3> b{};
        for (std::size_t c = 0; c < 3; ++c) {
          for (std::size_t k = 0; k < 3; ++k) {
            b[k] += series.columns[c].values[t] * unit[p * 3 + c][k];
          }
        }
        values[t] = std::sqrt(std::norm(b[0]) + std::norm(b[1]) + std::norm(b[2]));
      }
      least += sumOfLeastStatistics(values);
    }
    benchmark::DoNotOptimize(least);
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    realTime += middle - start;
    leastTime += end - middle;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["real_seconds"] = std::chrono::duration<double>(realTime).count() / iterations;
  state.counters["least_seconds"] = std::chrono::duration<double>(leastTime).count() / iterations;
  state.counters["ratio"] = static_cast<double>(realTime.count()) / static_cast<double>(leastTime.count());
  // What a thread keeps besides the run: the steps' phasors and values.
  state.counters["scratch_bytes"] = static_cast<double>(kSteps * (6 * sizeof(double) + 2 * sizeof(double)));
}
BENCHMARK(BM_SpaceLoadStatisticsYear)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
