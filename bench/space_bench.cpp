// Lines in three dimensions: the cost of a straight piece at a point, and
// a double-circuit line of sagged spans over a plan grid, its time and its
// peak memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "against_minimal_loop.h"
#include "engine/prepared_space.h"

namespace {

using quorvel::PreparedSpace;
using quorvel::SpaceConductor;
using quorvel::SpaceField;
using quorvel::SpacePoint;

// A double-circuit line of `spans` spans of 400 m sagging 10 m: six phase
// conductors on three cross-arms and two shield wires above them (sagging
// 8 m), along +x from the origin.
std::vector<SpaceConductor> doubleCircuit(int spans) {
  struct Arm {
    double offset, height, amps, phaseDeg, sag;
  };
  const Arm arms[] = {{-7, 22, 1000, 0, 10},  {-8, 29, 1000, -120, 10}, {-7, 36, 1000, 120, 10},
                      {7, 22, 1000, 120, 10}, {8, 29, 1000, -120, 10},  {7, 36, 1000, 0, 10},
                      {-5, 43, 0, 0, 8},      {5, 43, 0, 0, 8}};
  std::vector<SpaceConductor> line;
  for (const Arm& arm : arms) {
    SpaceConductor c;
    c.wire.amps = arm.amps;
    c.wire.phaseDeg = arm.phaseDeg;
    c.wire.diameterM = 0.03;
    for (int t = 0; t <= spans; ++t) {
      c.path.push_back({400.0 * t, arm.offset, arm.height});
    }
    c.sagM.assign(static_cast<std::size_t>(spans), arm.sag);
    line.push_back(c);
  }
  // The shield wires carry a small current, so that every piece counts.
  line[6].wire.amps = 30;
  line[7].wire.amps = 30;
  return line;
}

PreparedSpace prepared(const std::vector<SpaceConductor>& conductors) {
  return std::get<PreparedSpace>(PreparedSpace::prepare(conductors, 0.01));
}

double figuresOf(const SpaceField& f) { return f.resultant + f.major + f.minor; }

// The least a point needs: for each piece its vectors to both ends, their
// lengths, the cross product and the closed form of a finite straight
// current, summed per conductor and turned into phasors by its current;
// then the resultant and the ellipse's axes.
struct Minimal {
  struct Piece {
    double ax, ay, az, lx, ly, lz;
  };
  std::vector<Piece> pieces;
  std::vector<std::size_t> ends;  // each conductor's pieces end here
  std::vector<std::complex<double>> amps;

  explicit Minimal(const PreparedSpace& space) {
    for (std::size_t k = 0; k < space.size(); ++k) {
      for (const quorvel::SpacePiece& p : space.pieces()) {
        if (p.conductor == k) {
          pieces.push_back(
              {p.from.xM, p.from.yM, p.from.zM, p.to.xM - p.from.xM, p.to.yM - p.from.yM, p.to.zM - p.from.zM});
          if (amps.size() <= k) {
            amps.push_back(p.twiceAmps / 2.0);
          }
        }
      }
      ends.push_back(pieces.size());
    }
  }

  [[nodiscard]] double at(const SpacePoint& p) const {
    double bxRe = 0, bxIm = 0, byRe = 0, byIm = 0, bzRe = 0, bzIm = 0;
    std::size_t j = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
      double gx = 0, gy = 0, gz = 0;
      for (; j < ends[k]; ++j) {
        const Piece& s = pieces[j];
        const double ax = p.xM - s.ax, ay = p.yM - s.ay, az = p.zM - s.az;
        const double bx = ax - s.lx, by = ay - s.ly, bz = az - s.lz;
        const double cx = s.ly * az - s.lz * ay, cy = s.lz * ax - s.lx * az, cz = s.lx * ay - s.ly * ax;
        const double ra = std::sqrt(ax * ax + ay * ay + az * az);
        const double rb = std::sqrt(bx * bx + by * by + bz * bz);
        const double product = ra * rb;
        const double dot = ax * bx + ay * by + az * bz;
        const double sum = ra + rb;
        const double k2 = dot >= 0 ? sum / (product * (product + dot))
                                   : sum * (product - dot) / (product * (cx * cx + cy * cy + cz * cz));
        gx += k2 * cx;
        gy += k2 * cy;
        gz += k2 * cz;
      }
      bxRe += amps[k].real() * gx;
      bxIm += amps[k].imag() * gx;
      byRe += amps[k].real() * gy;
      byIm += amps[k].imag() * gy;
      bzRe += amps[k].real() * gz;
      bzIm += amps[k].imag() * gz;
    }
    const double realSq = bxRe * bxRe + byRe * byRe + bzRe * bzRe;
    const double imagSq = bxIm * bxIm + byIm * byIm + bzIm * bzIm;
    const double sumSq = realSq + imagSq;
    const double difference = realSq - imagSq;
    const double inner = bxRe * bxIm + byRe * byIm + bzRe * bzIm;
    const double major = std::sqrt((sumSq + std::sqrt(difference * difference + 4 * inner * inner)) / 2);
    const double ux = byRe * bzIm - bzRe * byIm, uy = bzRe * bxIm - bxRe * bzIm, uz = bxRe * byIm - byRe * bxIm;
    const double minor = major > 0 ? std::sqrt(ux * ux + uy * uy + uz * uz) / major : 0;
    return std::sqrt(sumSq) + major + minor;
  }
};

// Points across the line under its middle span, at 1 m.
std::vector<SpacePoint> pointsAcross(double x) {
  std::vector<SpacePoint> points;
  for (int i = 0; i < 200; ++i) {
    points.push_back({x, -100 + 1.0 * i, 1});
  }
  return points;
}

// A point's field over the pieces of a double-circuit line of n spans,
// one point at a time, beside the minimal loop: the cost per piece per
// point and the ratio.
void BM_SpacePiecePointAgainstMinimalLoop(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const PreparedSpace space = prepared(doubleCircuit(spans));
  const Minimal minimal(space);
  quorvel::bench::timeAgainstMinimalLoop(
      state, pointsAcross(200.0 * spans), [&space](const SpacePoint& p) { return figuresOf(space.at(p)); },
      [&minimal](const SpacePoint& p) { return minimal.at(p); });
  const double pieces = static_cast<double>(space.pieces().size());
  state.counters["pieces"] = pieces;
  state.counters["ns_per_point_per_piece"] = state.counters["ns_per_point"] / pieces;
}
BENCHMARK(BM_SpacePiecePointAgainstMinimalLoop)->Arg(1)->Arg(10)->UseManualTime();

// The same points all at once (atPoints), beside the same minimal loop.
void BM_SpacePiecePointsAgainstMinimalLoop(benchmark::State& state) {
  const int spans = static_cast<int>(state.range(0));
  const PreparedSpace space = prepared(doubleCircuit(spans));
  const Minimal minimal(space);
  const std::vector<SpacePoint> points = pointsAcross(200.0 * spans);
  std::vector<SpaceField> fields(points.size());
  quorvel::bench::timeBatchAgainstMinimalLoop(
      state, points,
      [&](const std::vector<SpacePoint>& all) {
        space.atPoints(all, fields);
        double sum = 0;
        for (const SpaceField& f : fields) {
          sum += figuresOf(f);
        }
        return sum;
      },
      [&minimal](const SpacePoint& p) { return minimal.at(p); });
  const double pieces = static_cast<double>(space.pieces().size());
  state.counters["pieces"] = pieces;
  state.counters["ns_per_point_per_piece"] = state.counters["ns_per_point"] / pieces;
}
BENCHMARK(BM_SpacePiecePointsAgainstMinimalLoop)->Arg(1)->Arg(10)->UseManualTime();

// The high-water mark of this process's resident memory, kB, since it was
// last reset.
long highWaterKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// Sets the high-water mark back to the memory resident now, once the heap
// has handed back what earlier benchmarks freed (else the line would fit
// in pages already counted).
void resetHighWater() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A ten-span double-circuit line (4 km) on a plan grid 1,000 points along
// it by `rows` across, at 1 m, a row at a time through atPoints, each
// point's figures added up: the time, and the peak memory above what the
// process held before (the prepared line and one row's fields), which
// stays the same for 40 rows and for 400.
void BM_SpaceDoubleCircuitPlanGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  constexpr int kColumns = 1000;
  resetHighWater();
  const long before = highWaterKilobytes();
  for (auto _ : state) {
    const PreparedSpace space = prepared(doubleCircuit(10));
    std::vector<SpacePoint> row(kColumns);
    std::vector<SpaceField> fields(kColumns);
    double sum = 0;
    for (int r = 0; r < rows; ++r) {
      for (int column = 0; column < kColumns; ++column) {
        row[static_cast<std::size_t>(column)] = {4000.0 * column / (kColumns - 1), -200 + 400.0 * r / rows, 1};
      }
      space.atPoints(row, fields);
      for (const SpaceField& f : fields) {
        sum += figuresOf(f);
      }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["pieces"] = static_cast<double>(space.pieces().size());
  }
  state.counters["points"] = static_cast<double>(rows) * kColumns;
  state.counters["peak_kB_above_start"] = static_cast<double>(highWaterKilobytes() - before);
  state.counters["ns_per_point"] =
      benchmark::Counter(static_cast<double>(rows) * kColumns,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpaceDoubleCircuitPlanGrid)->Arg(40)->Arg(400)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
