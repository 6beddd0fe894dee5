#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "pictures/contour.h"
#include "pictures/value_grid.h"

namespace quorvel::pictures {
namespace {

// A million points around two conductors, 50 mm apart in each direction.
const ValueGrid& millionPoints() {
  static const ValueGrid grid = [] {
    ValueGrid g(evenlySpaced(-25, 24.95, 0.05), evenlySpaced(0, 49.95, 0.05));
    for (std::size_t j = 0; j < g.rows(); ++j) {
      for (std::size_t i = 0; i < g.columns(); ++i) {
        const double x = g.xs()[i];
        const double y = g.ys()[j];
        // The two centres, at x = ±1.01 and y = 9.13, fall between the grid's multiples of 0.05,
        // so neither distance is ever zero and every value stays finite.
        g.at(i, j) = 200 / std::hypot(x + 1.01, y - 9.13) + 200 / std::hypot(x - 1.01, y - 9.13);
      }
    }
    return g;
  }();
  return grid;
}

void BM_IsoLinesOfAMillionPoints(benchmark::State& state) {
  const ValueGrid& grid = millionPoints();
  for (auto _ : state) {
    benchmark::DoNotOptimize(isoLines(grid, 20));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.values().size()));
}
BENCHMARK(BM_IsoLinesOfAMillionPoints)->Unit(benchmark::kMillisecond);

void BM_RegionOfAMillionPoints(benchmark::State& state) {
  const ValueGrid& grid = millionPoints();
  for (auto _ : state) {
    benchmark::DoNotOptimize(regionAtOrAbove(grid, 20));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.values().size()));
}
BENCHMARK(BM_RegionOfAMillionPoints)->Unit(benchmark::kMillisecond);

// The regions of the twelve levels of a map from 0.5 to 1,000 mG, traced by
// one tracer with the same links, and each by a tracer of its own (the
// links allocated and cleared again for every level).
constexpr std::array<double, 12> kMapLevels{0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};

void BM_TwelveLevelsWithOneTracer(benchmark::State& state) {
  const ValueGrid& grid = millionPoints();
  for (auto _ : state) {
    ContourTracer tracer(grid);
    for (double level : kMapLevels) {
      benchmark::DoNotOptimize(tracer.regionAtOrAbove(level));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.values().size() * kMapLevels.size()));
}
BENCHMARK(BM_TwelveLevelsWithOneTracer)->Unit(benchmark::kMillisecond);

void BM_TwelveLevelsEachWithItsOwnTracer(benchmark::State& state) {
  const ValueGrid& grid = millionPoints();
  for (auto _ : state) {
    for (double level : kMapLevels) {
      benchmark::DoNotOptimize(regionAtOrAbove(grid, level));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.values().size() * kMapLevels.size()));
}
BENCHMARK(BM_TwelveLevelsEachWithItsOwnTracer)->Unit(benchmark::kMillisecond);

// The least a contouring pass does: each cell's four corners compared with
// the level. The ratio of the passes above to this one is their overhead.
void BM_CellCasesOnlyOfAMillionPoints(benchmark::State& state) {
  const ValueGrid& grid = millionPoints();
  const double level = 20;
  for (auto _ : state) {
    std::int64_t crossed = 0;
    const double* v = grid.values().data();
    const std::size_t nx = grid.columns();
    for (std::size_t j = 0; j + 1 < grid.rows(); ++j) {
      const double* low = v + j * nx;
      const double* high = low + nx;
      for (std::size_t i = 0; i + 1 < nx; ++i) {
        // Bits 0 to 3 go round the cell: low left, low right, high right, high left. With only the
        // low pair at or above 20 the mask is 1 | 2 = 3 and the cell counts; 0 and 15 mean that
        // all corners lie on one side.
        const int mask = static_cast<int>(low[i] >= level) | static_cast<int>(low[i + 1] >= level) << 1 |
                         static_cast<int>(high[i + 1] >= level) << 2 | static_cast<int>(high[i] >= level) << 3;
        crossed += static_cast<std::int64_t>(mask != 0 && mask != 15);
      }
    }
    benchmark::DoNotOptimize(crossed);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.values().size()));
}
BENCHMARK(BM_CellCasesOnlyOfAMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel::pictures
