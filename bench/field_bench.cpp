#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "console/console.h"
#include "console/console_device.h"
#include "engine/field_solver.h"
#include "engine/prepared_pole.h"
#include "model/line_model.h"
#include "model/precision.h"
#include "screens/report.h"

// One solve as the interactive program makes it (the pole prepared from the
// run's neutral history, then the point), its two halves apart, and the
// whole report screen around it. Before the pole was prepared once per
// solve, a solve of the default table cost about 12 us (13 us with every
// slot loaded, 130 us for the first one of a run).

namespace quorvel {
namespace {

// A device that shows nothing and answers every key wait at once.
class NullDevice : public ConsoleDevice {
 public:
  Key waitKey(const Screen&) override { return Key::character(' '); }
  void bell() override {}
};

constexpr ObservationPoint kDefaultPoint{24.38401F, 1.82881F};  // "80f", "6f"

LineModel defaultLine() {
  LineModel line;
  line.loadDefaults();
  line.unit = Unit::Feet;
  return line;
}

LineModel everySlotLoaded() {
  LineModel line = defaultLine();
  for (int slot = 1; slot <= 9; ++slot) {
    line.table[slot].amps = 100;
  }
  line.table[kUndergroundSlot].armM = 0.3F;
  return line;
}

void solveRepeatedly(benchmark::State& state, LineModel line) {
  FieldSolver solver;
  for (auto _ : state) {
    const FieldSolution solution = solver.computeFieldTable(line.table, kDefaultPoint, line.neutral);
    line.neutral = solution.history;
    benchmark::DoNotOptimize(solution);
  }
}

void BM_ComputeFieldTable(benchmark::State& state) { solveRepeatedly(state, defaultLine()); }
BENCHMARK(BM_ComputeFieldTable);

void BM_ComputeFieldTableEverySlotLoaded(benchmark::State& state) { solveRepeatedly(state, everySlotLoaded()); }
BENCHMARK(BM_ComputeFieldTableEverySlotLoaded);

// The first solve of a run, before any sine has been kept.
void BM_FirstComputeFieldTable(benchmark::State& state) {
  const LineModel line = defaultLine();
  for (auto _ : state) {
    FieldSolver solver;
    benchmark::DoNotOptimize(solver.computeFieldTable(line.table, kDefaultPoint, line.neutral));
  }
}
BENCHMARK(BM_FirstComputeFieldTable);

// The half of a solve that depends on the pole alone.
void BM_PreparePole(benchmark::State& state) {
  const LineModel line = defaultLine();
  FieldSolver solver;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.preparePole(line.table, line.neutral));
  }
}
BENCHMARK(BM_PreparePole);

// The half that depends on the point: what every point of a profile costs.
void solvePreparedPoint(benchmark::State& state, const LineModel& line) {
  const PreparedPole pole = FieldSolver().preparePole(line.table, line.neutral);
  ObservationPoint point = kDefaultPoint;
  for (auto _ : state) {
    benchmark::DoNotOptimize(point);
    benchmark::DoNotOptimize(solvePoint(pole, point));
  }
}

void BM_SolvePreparedPoint(benchmark::State& state) { solvePreparedPoint(state, defaultLine()); }
BENCHMARK(BM_SolvePreparedPoint);

void BM_SolvePreparedPointEverySlotLoaded(benchmark::State& state) { solvePreparedPoint(state, everySlotLoaded()); }
BENCHMARK(BM_SolvePreparedPointEverySlotLoaded);

// The same arithmetic as solvePoint on the same prepared pole, with nothing
// else: no nearest conductor, no range checks, no solution to fill. What a
// prepared point costs is measured against this.
void BM_MinimalPointLoop(benchmark::State& state) {
  const LineModel line = defaultLine();
  const PreparedPole pole = FieldSolver().preparePole(line.table, line.neutral);
  ObservationPoint point = kDefaultPoint;
  for (auto _ : state) {
    benchmark::DoNotOptimize(point);
    std::array<Extended, kSlotCount> dx;
    std::array<Extended, kSlotCount> dy;
    std::array<float, kSlotCount> distSq;
    for (std::size_t p = 0; p < static_cast<std::size_t>(pole.positionCount); ++p) {
      dy[p] = ext(pole.positions[p].heightM) - ext(point.y);
      dx[p] = ext(point.x) + ext(pole.positions[p].armM);
      distSq[p] = toSingle(dy[p] * dy[p] + dx[p] * dx[p]);
    }
    std::array<float, PreparedPole::kMostSources> xCoef;
    std::array<float, PreparedPole::kMostSources> yCoef;
    for (std::size_t s = 0; s < static_cast<std::size_t>(pole.sourceCount); ++s) {
      const std::size_t p = pole.sources[s].position;
      yCoef[s] = toSingle(dy[p] * 2 * ext(pole.sources[s].amps) / ext(distSq[p]));
      xCoef[s] = toSingle(dx[p] * 2 * ext(pole.sources[s].amps) / ext(distSq[p]));
    }
    FieldStepTable steps;
    for (std::size_t k = 0; k < kFieldSteps; ++k) {
      float x = 0;
      float y = 0;
      for (std::size_t t = 0; t < static_cast<std::size_t>(pole.termCount[k]); ++t) {
        const PreparedPole::Term& term = pole.terms[k][t];
        x = toSingle(ext(x) + ext(xCoef[term.source]) * ext(term.instFactor));
        y = toSingle(ext(y) + ext(yCoef[term.source]) * ext(term.instFactor));
      }
      steps.xVec[k] = x;
      steps.yVec[k] = y;
    }
    benchmark::DoNotOptimize(steps);
  }
}
BENCHMARK(BM_MinimalPointLoop);

// The whole report screen: header, solve, twelve rows, mean, key wait.
void BM_SolveAndReport(benchmark::State& state) {
  NullDevice device;
  Console console(device);
  LineModel line = defaultLine();
  FieldSolver solver;
  Report report(console, line, solver);
  for (auto _ : state) {
    console.clearScreen();
    report.solveAndReport(kDefaultPoint);
    benchmark::DoNotOptimize(console.screen());
  }
}
BENCHMARK(BM_SolveAndReport);

}  // namespace
}  // namespace quorvel
