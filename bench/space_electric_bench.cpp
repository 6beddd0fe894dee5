// The electric field of lines in three dimensions: the one-off solve of the
// pieces' charges (dense Cholesky, and conjugate gradients without the
// matrix), with its time and the memory it held; and the field at a point,
// per piece, beside a minimal loop of the same closed form.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <thread>
#include <variant>
#include <vector>

#include "against_minimal_loop.h"
#include "engine/prepared_space_electric.h"

namespace {

using quorvel::PreparedSpaceElectric;
using quorvel::SpaceConductor;
using quorvel::SpaceElectricField;
using quorvel::SpaceElectricSettings;
using quorvel::SpacePoint;

// A double-circuit 400 kV line with two shield wires, level and straight
// over `lengthM`, cut into pieces of `pieceM`: eight conductors.
std::vector<SpaceConductor> doubleCircuit(double lengthM) {
  struct Place {
    double y, z, kv, phase, diameter;
  };
  const Place places[] = {{-9, 20, 400, 0, 0.0318},  {-10, 27, 400, -120, 0.0318}, {-9, 34, 400, 120, 0.0318},
                          {9, 20, 400, 120, 0.0318}, {10, 27, 400, -120, 0.0318},  {9, 34, 400, 0, 0.0318},
                          {-7, 42, 0, 0, 0.0127},    {7, 42, 0, 0, 0.0127}};
  std::vector<SpaceConductor> line;
  for (const Place& p : places) {
    SpaceConductor c;
    c.wire.kvLineToLine = p.kv;
    c.wire.phaseDeg = p.phase;
    c.wire.diameterM = p.diameter;
    c.path = {{-lengthM / 2, p.y, p.z}, {lengthM / 2, p.y, p.z}};
    c.sagM = {0};
    line.push_back(c);
  }
  return line;
}

// Settings that cut the line into about `pieces` pieces (ends in the air
// cut no finer, so that the count is what is asked).
SpaceElectricSettings cutInto(std::size_t pieces, double lengthM, std::size_t denseMost) {
  SpaceElectricSettings settings;
  settings.longestPieceM = lengthM * 8 / static_cast<double>(pieces);
  settings.endHalvings = 0;
  settings.denseMostPieces = denseMost;
  settings.threads = std::max(1U, std::thread::hardware_concurrency());
  return settings;
}

// The bytes the allocator holds now.
double heldBytes() { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); }

void solveCharges(benchmark::State& state, bool dense) {
  const auto pieces = static_cast<std::size_t>(state.range(0));
  const double lengthM = static_cast<double>(pieces) * 0.25;  // 2 m pieces
  const std::vector<SpaceConductor> line = doubleCircuit(lengthM);
  const SpaceElectricSettings settings = cutInto(pieces, lengthM, dense ? pieces : 0);
  double peakBytes = 0;
  std::size_t solved = 0;
  for (auto _ : state) {
    const double before = heldBytes();
    // The dense matrix and the factor live within prepare; sampled by
    // the allocator's own count of what it holds, at its largest through
    // the call (the matrix is the one large block, held to the end).
    auto prepared = PreparedSpaceElectric::prepare(line, settings);
    if (const auto* set = std::get_if<PreparedSpaceElectric>(&prepared)) {
      solved = set->solvedPieces();
    } else {
      state.SkipWithError("the charges were not solved");
      break;
    }
    peakBytes = std::max(peakBytes, heldBytes() - before);
    benchmark::DoNotOptimize(prepared);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["pieces"] = static_cast<double>(solved);
  state.counters["matrix_MB"] = dense ? 8.0 * static_cast<double>(solved) * static_cast<double>(solved) / 1e6 : 0;
  state.counters["kept_MB"] = peakBytes / 1e6;
  state.counters["process_peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1e3;
}

// Conjugate gradients first, so that the process's peak is theirs before
// the dense solve's matrix raises it.
void BM_SpaceChargesIterative(benchmark::State& state) { solveCharges(state, false); }
void BM_SpaceChargesDense(benchmark::State& state) { solveCharges(state, true); }

BENCHMARK(BM_SpaceChargesIterative)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SpaceChargesDense)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

// One finite piece and its image, as the minimal loop reads them.
struct LeastPiece {
  double x, y, z, ux, uy, uz, length, re, im;
};

// The field of a finite uniformly charged segment: across = (s2/R2 -
// s1/R1) / rho^2 and along = 1/R2 - 1/R1, for the piece and (less) its
// image, summed as phasors: the closed form plainly, with none of the
// program's care for points far along an axis or its inside test.
double leastField(const std::vector<LeastPiece>& pieces, const SpacePoint& p) {
  double ex[2] = {0, 0};
  double ey[2] = {0, 0};
  double ez[2] = {0, 0};
  for (const LeastPiece& s : pieces) {
    double g[3] = {0, 0, 0};
    for (const double sign : {1.0, -1.0}) {
      const double sz = sign * s.z;
      const double uz = sign * s.uz;
      const double dx = p.xM - s.x;
      const double dy = p.yM - s.y;
      const double dz = p.zM - sz;
      const double t = dx * s.ux + dy * s.uy + dz * uz;
      const double wx = dx - t * s.ux;
      const double wy = dy - t * s.uy;
      const double wz = dz - t * uz;
      const double rho2 = wx * wx + wy * wy + wz * wz;
      const double s1 = -t;
      const double s2 = s.length - t;
      const double r1 = std::sqrt(s1 * s1 + rho2);
      const double r2 = std::sqrt(s2 * s2 + rho2);
      const double across = (s2 / r2 - s1 / r1) / rho2;
      const double along = 1 / r2 - 1 / r1;
      g[0] += sign * (wx * across + s.ux * along);
      g[1] += sign * (wy * across + s.uy * along);
      g[2] += sign * (wz * across + uz * along);
    }
    ex[0] += s.re * g[0];
    ex[1] += s.im * g[0];
    ey[0] += s.re * g[1];
    ey[1] += s.im * g[1];
    ez[0] += s.re * g[2];
    ez[1] += s.im * g[2];
  }
  return std::sqrt(ex[0] * ex[0] + ex[1] * ex[1] + ey[0] * ey[0] + ey[1] * ey[1] + ez[0] * ez[0] + ez[1] * ez[1]);
}

// The field at points beside and under a sagged double-circuit span,
// 10,000 points; the counters per point and, over the pieces, per piece
// per point.
void BM_SpaceElectricFieldPerPiece(benchmark::State& state) {
  std::vector<SpaceConductor> line = doubleCircuit(400);
  for (SpaceConductor& c : line) {
    c.sagM = {8};
  }
  SpaceElectricSettings settings;
  settings.longestPieceM = 4;
  const auto prepared = std::get<PreparedSpaceElectric>(PreparedSpaceElectric::prepare(line, settings));
  std::vector<LeastPiece> least;
  for (const auto& piece : prepared.pieces()) {
    const double dx = piece.to.xM - piece.from.xM;
    const double dy = piece.to.yM - piece.from.yM;
    const double dz = piece.to.zM - piece.from.zM;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    least.push_back({piece.from.xM, piece.from.yM, piece.from.zM, dx / length, dy / length, dz / length, length,
                     piece.coulombsPerM.real(), piece.coulombsPerM.imag()});
  }
  std::vector<SpacePoint> points;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) {
      points.push_back({-200 + 4.0 * i, -40 + 0.8 * j, 1});
    }
  }
  quorvel::bench::timeAgainstMinimalLoop(
      state, points, [&prepared](const SpacePoint& p) { return prepared.at(p).resultant; },
      [&least](const SpacePoint& p) { return leastField(least, p); });
  const auto count = static_cast<double>(least.size());
  state.counters["pieces"] = count;
  state.counters["ns_per_piece_per_point"] = state.counters["ns_per_point"] / count;
  state.counters["least_ns_per_piece_per_point"] = state.counters["least_ns_per_point"] / count;
}

BENCHMARK(BM_SpaceElectricFieldPerPiece)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
