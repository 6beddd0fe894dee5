#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "plan/options.h"
#include "run/raise_search.h"

// --find-clearance at its slowest: no raise up to 100 m suffices, so every
// one of the 10,001 centimetres is tried, each a section prepared afresh
// (charges and induced currents solved) and solved at the two edges. The
// minimal loop beside it raises the same three conductors and sums their
// magnetic phasors at the edges (2 I / d, no earth, no charges), the least
// any search of the raise must do.

namespace {

using quorvel::profile::ProfileRun;

constexpr const char* kTwoCircuits =
    "name,circuit,x,y,amps,phase,kv,diameter_mm\n"
    "A1,A,-6,12,800,0,138,25\nA2,A,0,12,800,-120,138,25\nA3,A,6,12,800,120,138,25\n"
    "B1,B,14,12,500,0,138,25\nB2,B,20,12,500,-120,138,25\nB3,B,26,12,500,120,138,25\n";

ProfileRun raiseRun() {
  return quorvel::profile::prepareRun(
      quorvel::profile::parseCommandLine(
          {"--section", "line.csv", "--row", "-20,40", "--edge-limit", "1mG", "--find-clearance", "A"}),
      [](const std::string&) {
        return quorvel::OpenedFile{std::make_unique<std::istringstream>(kTwoCircuits), ""};
      });
}

// The least search: each centimetre, the magnetic resultant of the six
// conductors at both edges, the raised three 1 cm higher each time.
double minimalRaiseSearch(double limitMg) {
  struct Wire {
    double x, y, amps, phaseDeg;
    bool raised;
  };
  constexpr std::array<Wire, 6> kWires{{{-6, 12, 800, 0, true},
                                        {0, 12, 800, -120, true},
                                        {6, 12, 800, 120, true},
                                        {14, 12, 500, 0, false},
                                        {20, 12, 500, -120, false},
                                        {26, 12, 500, 120, false}}};
  constexpr std::array<double, 2> kEdges{-20, 40};
  double highest = 0;
  for (int centimetres = 0; centimetres <= quorvel::profile::kMostRaiseCm; ++centimetres) {
    highest = 0;
    for (const double edge : kEdges) {
      std::complex<double> bx;
      std::complex<double> by;
      for (const Wire& w : kWires) {
        const double dx = edge - w.x;
        const double dy = 1 - (w.y + (w.raised ? centimetres / 100.0 : 0));
        const std::complex<double> current = std::polar(w.amps, w.phaseDeg * std::numbers::pi / 180);
        const double scale = 2 / (dx * dx + dy * dy);
        bx += current * (-dy * scale);
        by += current * (dx * scale);
      }
      highest = std::max(highest, std::sqrt(std::norm(bx) + std::norm(by)));
    }
    if (highest <= limitMg) {
      return highest;
    }
  }
  return highest;
}

void BM_FindClearanceTryingEveryCentimetre(benchmark::State& state) {
  const ProfileRun run = raiseRun();
  using Clock = std::chrono::steady_clock;
  Clock::duration realTime{};
  Clock::duration leastTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const quorvel::profile::RaiseOutcome outcome = quorvel::profile::findClearance(run);
    benchmark::DoNotOptimize(outcome.edges.size());
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(minimalRaiseSearch(1));
    const Clock::time_point end = Clock::now();
    realTime += middle - start;
    leastTime += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ms_per_search"] = std::chrono::duration<double, std::milli>(realTime).count() / iterations;
  state.counters["least_ms_per_search"] = std::chrono::duration<double, std::milli>(leastTime).count() / iterations;
  state.counters["ratio"] = static_cast<double>(realTime.count()) / static_cast<double>(leastTime.count());
}
BENCHMARK(BM_FindClearanceTryingEveryCentimetre)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
