// The exhaustive phasing search of six three-phase circuits (46,656
// arrangements) at the two edges of a right of way, beside a minimal loop
// doing the same arithmetic: the unit fields of the conductors, each
// circuit's sum for each of its orders, and every arrangement summed and
// its highest resultant taken, with nothing skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/conductor.h"
#include "phasing/phasing_search.h"

namespace {

using quorvel::Conductor;
using quorvel::phasing::Circuit;

struct Line {
  std::vector<Conductor> conductors;
  std::vector<Circuit> circuits;
};

// Six vertical circuits of three conductors 4 m apart, 8 m from each
// other, 600 A at 230 kV, all carrying 0, -120 and 120 from the bottom.
Line sixCircuits() {
  Line line;
  constexpr std::array<double, 3> kPhases{0, -120, 120};
  for (int c = 0; c < 6; ++c) {
    Circuit circuit{"c" + std::to_string(c), {}};
    for (int i = 0; i < 3; ++i) {
      Conductor conductor;
      conductor.circuit = circuit.name;
      conductor.xM = -20 + 8.0 * c;
      conductor.yM = 14 + 4.0 * i + (c % 2) * 3;
      conductor.amps = 600;
      conductor.phaseDeg = kPhases[static_cast<std::size_t>(i)];
      conductor.kvLineToLine = 230;
      conductor.diameterM = 0.03;
      circuit.conductors.push_back(line.conductors.size());
      line.conductors.push_back(conductor);
    }
    line.circuits.push_back(circuit);
  }
  return line;
}

const std::vector<std::array<double, 2>> kEdges{{-40, 1}, {40, 1}};

// The least the search needs: each conductor's field per ampere at each
// edge, each circuit's sum for each of its six orders, then six nested
// loops over the orders, each arrangement's highest resultant squared.
double minimalSearch(const Line& line) {
  constexpr std::array<std::array<int, 3>, 6> kOrders{
      {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
  constexpr std::size_t kEdgesCount = 2;
  // [circuit][order][edge][bx re, bx im, by re, by im]
  std::array<std::array<std::array<std::array<double, 4>, kEdgesCount>, 6>, 6> sums{};
  for (std::size_t c = 0; c < 6; ++c) {
    const std::vector<std::size_t>& members = line.circuits[c].conductors;
    for (std::size_t o = 0; o < 6; ++o) {
      for (std::size_t e = 0; e < kEdgesCount; ++e) {
        std::array<double, 4>& s = sums[c][o][e];
        for (std::size_t i = 0; i < 3; ++i) {
          const Conductor& at = line.conductors[members[i]];
          const Conductor& phase = line.conductors[members[static_cast<std::size_t>(kOrders[o][i])]];
          const double dx = kEdges[e][0] - at.xM;
          const double dy = at.yM - kEdges[e][1];
          const double inverse = 2 / (dx * dx + dy * dy);
          const double angle = phase.phaseDeg * (std::numbers::pi / 180);
          const double re = phase.amps * std::cos(angle);
          const double im = phase.amps * std::sin(angle);
          s[0] += re * dy * inverse;
          s[1] += im * dy * inverse;
          s[2] += re * dx * inverse;
          s[3] += im * dx * inverse;
        }
      }
    }
  }
  double lowest = std::numeric_limits<double>::infinity();
  std::array<std::array<double, 4>, kEdgesCount> partial[6];
  const auto add = [&](std::size_t level, std::size_t order) {
    for (std::size_t e = 0; e < kEdgesCount; ++e) {
      for (std::size_t k = 0; k < 4; ++k) {
        partial[level][e][k] = (level == 0 ? 0 : partial[level - 1][e][k]) + sums[level][order][e][k];
      }
    }
  };
  for (std::size_t a = 0; a < 6; ++a) {
    add(0, a);
    for (std::size_t b = 0; b < 6; ++b) {
      add(1, b);
      for (std::size_t c = 0; c < 6; ++c) {
        add(2, c);
        for (std::size_t d = 0; d < 6; ++d) {
          add(3, d);
          for (std::size_t e = 0; e < 6; ++e) {
            add(4, e);
            for (std::size_t f = 0; f < 6; ++f) {
              add(5, f);
              double highest = 0;
              for (const std::array<double, 4>& v : partial[5]) {
                highest = std::max(highest, v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
              }
              lowest = std::min(lowest, highest);
            }
          }
        }
      }
    }
  }
  return std::sqrt(lowest);
}

void BM_PhasingSearchOfSixCircuits(benchmark::State& state) {
  const Line line = sixCircuits();
  quorvel::phasing::SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = kEdges;
  using Clock = std::chrono::steady_clock;
  Clock::duration realTime{};
  Clock::duration leastTime{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const quorvel::phasing::SearchResult result = quorvel::phasing::searchPhasing(request);
    benchmark::DoNotOptimize(result.best.front().objective);
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(minimalSearch(line));
    const Clock::time_point end = Clock::now();
    realTime += middle - start;
    leastTime += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["ms_per_search"] = std::chrono::duration<double, std::milli>(realTime).count() / iterations;
  state.counters["least_ms_per_search"] = std::chrono::duration<double, std::milli>(leastTime).count() / iterations;
  state.counters["ratio"] = static_cast<double>(realTime.count()) / static_cast<double>(leastTime.count());
  state.counters["arrangements"] = 46656;
}
BENCHMARK(BM_PhasingSearchOfSixCircuits)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same search of both fields against their limits over a profile of
// 101 points, for the cost of a search without --row.
void BM_PhasingSearchOfSixCircuitsBothFieldsOverAProfile(benchmark::State& state) {
  const Line line = sixCircuits();
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i <= 100; ++i) {
    points.push_back({-50.0 + i, 1});
  }
  quorvel::phasing::SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = points;
  request.objective = quorvel::phasing::Objective::Both;
  for (auto _ : state) {
    benchmark::DoNotOptimize(quorvel::phasing::searchPhasing(request).best.front().objective);
  }
}
BENCHMARK(BM_PhasingSearchOfSixCircuitsBothFieldsOverAProfile)->Unit(benchmark::kMillisecond);

}  // namespace
