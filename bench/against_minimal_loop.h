#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// Times the real evaluation and a minimal loop over the same points, one
// after the other in each iteration so that both see the same machine; the
// iteration's time is the real one's. Reports both per point and "ratio",
// the real time over the minimal loop's. `minimal` takes a point and
// returns a number to add up, and `real` as each function below says, so
// that neither is optimised away.
namespace quorvel::bench {

// For a real evaluation of every point at once: `real` takes the points
// and returns a number to add up.
template <typename Point, typename Real, typename Minimal>
void timeBatchAgainstMinimalLoop(benchmark::State& state, const std::vector<Point>& points, Real real,
                                 Minimal minimal) {
  using Clock = std::chrono::steady_clock;
  Clock::duration realTime{};
  Clock::duration leastTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(real(points));
    const Clock::time_point middle = Clock::now();
    decltype(minimal(points.front())) minimalSum = 0;
    for (const Point& p : points) {
      minimalSum += minimal(p);
    }
    benchmark::DoNotOptimize(minimalSum);
    const Clock::time_point end = Clock::now();
    realTime += middle - start;
    leastTime += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  const double count = static_cast<double>(points.size()) * static_cast<double>(state.iterations());
  state.counters["ns_per_point"] = std::chrono::duration<double, std::nano>(realTime).count() / count;
  state.counters["least_ns_per_point"] = std::chrono::duration<double, std::nano>(leastTime).count() / count;
  state.counters["ratio"] = static_cast<double>(realTime.count()) / static_cast<double>(leastTime.count());
}

// For a real evaluation one point at a time: `real` takes a point.
template <typename Point, typename Real, typename Minimal>
void timeAgainstMinimalLoop(benchmark::State& state, const std::vector<Point>& points, Real real, Minimal minimal) {
  timeBatchAgainstMinimalLoop(
      state, points,
      [&real](const std::vector<Point>& all) {
        decltype(real(all.front())) sum = 0;
        for (const Point& p : all) {
          sum += real(p);
        }
        return sum;
      },
      minimal);
}

}  // namespace quorvel::bench
