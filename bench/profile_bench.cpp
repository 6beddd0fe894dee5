#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "profile/options.h"
#include "profile/point_solver.h"

// One point with its ellipse on a pole already prepared, and a lateral
// profile of 10,000 points, the pole prepared once for all. Before the pole
// was prepared once, a point cost about 12 us.

namespace {

using quorvel::ObservationPoint;
using quorvel::profile::PointSolver;

quorvel::ConductorTable defaultPole() {
  quorvel::LineModel line;
  line.loadDefaults();
  return line.table;
}

void BM_ProfilePointWithEllipse(benchmark::State& state) {
  PointSolver solver(defaultPole(), 2000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.solve(ObservationPoint{24.38401F, 1.82881F}));
  }
}
BENCHMARK(BM_ProfilePointWithEllipse);

void BM_ProfileOfTenThousandPoints(benchmark::State& state) {
  quorvel::profile::CommandLine line;
  line.from = "-50";
  line.to = "49.99";
  line.step = "0.01";
  line.height = "1";
  const quorvel::profile::ProfileRun run =
      quorvel::profile::prepareRun(line, [](const std::string&) { return nullptr; });
  for (auto _ : state) {
    PointSolver solver(run.pole, run.limit.milligauss);
    for (const ObservationPoint& p : run.points) {
      benchmark::DoNotOptimize(solver.solve(p));
    }
  }
  state.counters["points"] = static_cast<double>(run.points.size());
}
BENCHMARK(BM_ProfileOfTenThousandPoints)->Unit(benchmark::kMillisecond);

}  // namespace
