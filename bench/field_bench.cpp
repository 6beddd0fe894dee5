#include <benchmark/benchmark.h>

#include "console/console.h"
#include "console/console_device.h"
#include "engine/field_solver.h"
#include "model/line_model.h"
#include "screens/report.h"

namespace quorvel {
namespace {

// A device that shows nothing and answers every key wait at once.
class NullDevice : public ConsoleDevice {
 public:
  Key waitKey(const Screen&) override { return Key::character(' '); }
  void bell() override {}
};

LineModel defaultPoint() {
  LineModel line;
  line.loadDefaults();
  line.unit = UnitMode::feet();
  line.pointX = 24.38401F;  // "80f"
  line.pointY = 1.82881F;   // "6f"
  return line;
}

void BM_ComputeFieldTable(benchmark::State& state) {
  LineModel line = defaultPoint();
  FieldSolver solver(line);
  for (auto _ : state) {
    solver.computeFieldTable();
    benchmark::DoNotOptimize(solver.steps());
  }
}
BENCHMARK(BM_ComputeFieldTable);

void BM_ComputeFieldTableEverySlotLoaded(benchmark::State& state) {
  LineModel line = defaultPoint();
  for (int slot = 1; slot <= 9; ++slot) {
    line.table[slot].amps = 100;
  }
  line.table[kUndergroundSlot].armM = 0.3F;
  FieldSolver solver(line);
  for (auto _ : state) {
    solver.computeFieldTable();
    benchmark::DoNotOptimize(solver.steps());
  }
}
BENCHMARK(BM_ComputeFieldTableEverySlotLoaded);

// The first solve of a run, before any sine has been kept.
void BM_FirstComputeFieldTable(benchmark::State& state) {
  LineModel line = defaultPoint();
  for (auto _ : state) {
    FieldSolver solver(line);
    solver.computeFieldTable();
    benchmark::DoNotOptimize(solver.steps());
  }
}
BENCHMARK(BM_FirstComputeFieldTable);

// The whole report screen: header, solve, twelve rows, mean, key wait.
void BM_SolveAndReport(benchmark::State& state) {
  NullDevice device;
  Console console(device);
  LineModel line = defaultPoint();
  FieldSolver solver(line);
  Report report(console, line, solver);
  for (auto _ : state) {
    console.clearScreen();
    report.solveAndReport();
    benchmark::DoNotOptimize(console.screen());
  }
}
BENCHMARK(BM_SolveAndReport);

}  // namespace
}  // namespace quorvel
