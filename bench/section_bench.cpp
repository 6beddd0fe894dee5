// Any cross-section: the cost of a point grows with the conductors, and the
// one-off solve of the charges.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <variant>
#include <vector>

#include "against_minimal_loop.h"
#include "engine/prepared_section.h"

namespace {

using quorvel::Conductor;
using quorvel::PreparedSection;

struct Point {
  double x;
  double y;
};

// n conductors on a lattice 60 m wide from 8 m up, a third of them twin
// bundles, at 230 kV or grounded.
std::vector<Conductor> lattice(int n) {
  std::vector<Conductor> conductors;
  const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
  for (int i = 0; i < n; ++i) {
    Conductor c;
    c.xM = -30 + 60.0 * (i % columns) / columns;
    c.yM = 8 + 40.0 * (i / columns) / columns;
    c.amps = 500 + i % 7 * 100;
    c.phaseDeg = (i % 3) * 120.0;
    c.kvLineToLine = i % 5 == 0 ? 0 : 230;
    c.diameterM = 0.02;
    c.subconductors = i % 3 == 0 ? 2 : 1;
    c.bundleDiameterM = c.subconductors > 1 ? 0.1 : 0;
    conductors.push_back(c);
  }
  return conductors;
}

std::vector<Point> pointsAcross() {
  std::vector<Point> points;
  for (int i = 0; i < 1000; ++i) {
    points.push_back({-50 + 0.1 * i, 1});
  }
  return points;
}

PreparedSection prepared(const std::vector<Conductor>& conductors) {
  return std::get<PreparedSection>(PreparedSection::prepare(conductors, 0.01));
}

// The least a point needs, in one pass over the conductors: for each its
// distance, the inside test, the magnetic phasors and, for one above the
// ground, the charge and image terms of the electric field; then each
// field's resultant and the axes of its ellipse.
struct Minimal {
  std::vector<double> x, y, bRe, bIm, qRe, qIm, insideSq;
  std::vector<char> electric;

  explicit Minimal(const std::vector<Conductor>& conductors) {
    for (const Conductor& c : conductors) {
      x.push_back(c.xM);
      y.push_back(c.yM);
      const double phase = c.phaseDeg * std::numbers::pi / 180;
      bRe.push_back(2 * c.amps * std::cos(phase));
      bIm.push_back(2 * c.amps * std::sin(phase));
      qRe.push_back(c.kvLineToLine * std::cos(phase));
      qIm.push_back(c.kvLineToLine * std::sin(phase));
      insideSq.push_back(0.0001);
      electric.push_back(c.yM > 0 ? 1 : 0);
    }
  }

  [[nodiscard]] double at(const Point& p) const {
    double bxRe = 0, bxIm = 0, byRe = 0, byIm = 0;
    double exRe = 0, exIm = 0, eyRe = 0, eyIm = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double dx = p.x - x[i];
      const double dy = y[i] - p.y;
      const double dxSq = dx * dx;
      const double d2 = dxSq + dy * dy;
      if (d2 <= insideSq[i]) {
        return 0;
      }
      const double inv = 1 / d2;
      bxRe += bRe[i] * dy * inv;
      bxIm += bIm[i] * dy * inv;
      byRe += bRe[i] * dx * inv;
      byIm += bIm[i] * dx * inv;
      if (electric[i] != 0) {
        const double image = p.y + y[i];
        const double imageSq = dxSq + image * image;
        const double invBoth = 1 / (d2 * imageSq);
        const double gx = dx * imageSq * invBoth - dx * d2 * invBoth;
        const double gy = -dy * imageSq * invBoth - image * d2 * invBoth;
        exRe += qRe[i] * gx;
        exIm += qIm[i] * gx;
        eyRe += qRe[i] * gy;
        eyIm += qIm[i] * gy;
      }
    }
    return axesSum(bxRe, bxIm, byRe, byIm) + axesSum(exRe, exIm, eyRe, eyIm);
  }

  // A field's resultant and the axes of its ellipse, added up.
  static double axesSum(double xRe, double xIm, double yRe, double yIm) {
    const double realSq = xRe * xRe + yRe * yRe;
    const double imagSq = xIm * xIm + yIm * yIm;
    const double sumSq = realSq + imagSq;
    const double difference = realSq - imagSq;
    const double inner = xRe * xIm + yRe * yIm;
    const double major = std::sqrt((sumSq + std::sqrt(difference * difference + 4 * inner * inner)) / 2);
    const double minor = major > 0 ? std::fabs(xRe * yIm - xIm * yRe) / major : 0;
    return std::sqrt(sumSq) + major + minor;
  }
};

// Both fields at a point of a section of n conductors, beside the minimal
// loop; the cost per conductor shows the growth is linear.
void BM_SectionPointAgainstMinimalLoop(benchmark::State& state) {
  const std::vector<Conductor> conductors = lattice(static_cast<int>(state.range(0)));
  const PreparedSection section = prepared(conductors);
  const Minimal minimal(conductors);
  quorvel::bench::timeAgainstMinimalLoop(
      state, pointsAcross(),
      [&section](const Point& p) {
        const quorvel::SectionField f = section.at(p.x, p.y);
        const auto* e = std::get_if<quorvel::ElectricField>(&f.electric);
        return f.magnetic.resultant + f.magnetic.major + f.magnetic.minor +
               (e != nullptr ? e->resultantKvM + e->maxKvM + e->minKvM : 0);
      },
      [&minimal](const Point& p) { return minimal.at(p); });
  state.counters["ns_per_point_per_conductor"] = state.counters["ns_per_point"] / static_cast<double>(state.range(0));
}
BENCHMARK(BM_SectionPointAgainstMinimalLoop)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime();

// The sum of a point's figures as the benchmarks above add them up.
double figuresOf(const quorvel::SectionField& f) {
  const auto* e = std::get_if<quorvel::ElectricField>(&f.electric);
  return f.magnetic.resultant + f.magnetic.major + f.magnetic.minor +
         (e != nullptr ? e->resultantKvM + e->maxKvM + e->minKvM : 0);
}

// The same points solved all at once (atPoints, several points in the
// lanes of a vector), beside the same minimal loop of one point at a time:
// the ratio shows what the lanes gain.
void BM_SectionPointsAgainstMinimalLoop(benchmark::State& state) {
  const std::vector<Conductor> conductors = lattice(static_cast<int>(state.range(0)));
  const PreparedSection section = prepared(conductors);
  const Minimal minimal(conductors);
  const std::vector<Point> points = pointsAcross();
  std::vector<double> x;
  std::vector<double> y;
  for (const Point& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
  }
  std::vector<quorvel::SectionField> fields(points.size());
  quorvel::bench::timeBatchAgainstMinimalLoop(
      state, points,
      [&](const std::vector<Point>&) {
        section.atPoints(x, y, fields);
        double sum = 0;
        for (const quorvel::SectionField& f : fields) {
          sum += figuresOf(f);
        }
        return sum;
      },
      [&minimal](const Point& p) { return minimal.at(p); });
  state.counters["ns_per_point_per_conductor"] = state.counters["ns_per_point"] / static_cast<double>(state.range(0));
}
BENCHMARK(BM_SectionPointsAgainstMinimalLoop)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime();

// Both fields at a million points of a 26-conductor section on one thread,
// solved a row at a time through atPoints and each point's figures stored
// as the Python module stores them: the C++
// side of python/bench/fields_bench.py, which times the module on the
// same points and reports the ratio.
void BM_SectionMillionPoints(benchmark::State& state) {
  const std::vector<Conductor> conductors = lattice(26);
  const PreparedSection section = prepared(conductors);
  constexpr int kSide = 1000;
  std::vector<double> resultant(kSide * kSide), major(kSide * kSide), eResultant(kSide * kSide);
  std::vector<std::complex<double>> bx(kSide * kSide), ey(kSide * kSide);
  std::vector<double> xs(kSide);
  std::vector<double> ys(kSide);
  std::vector<quorvel::SectionField> fields(kSide);
  for (auto _ : state) {
    for (int row = 0; row < kSide; ++row) {
      for (int column = 0; column < kSide; ++column) {
        xs[static_cast<std::size_t>(column)] = -50 + 100.0 * column / (kSide - 1);
        ys[static_cast<std::size_t>(column)] = 30.0 * row / (kSide - 1);
      }
      // A row at once, as the module solves its points.
      section.atPoints(xs, ys, fields);
      for (int column = 0; column < kSide; ++column) {
        const std::size_t i = static_cast<std::size_t>(row) * kSide + static_cast<std::size_t>(column);
        const quorvel::SectionField& f = fields[static_cast<std::size_t>(column)];
        resultant[i] = f.magnetic.resultant;
        major[i] = f.magnetic.major;
        bx[i] = f.bx;
        const auto* e = std::get_if<quorvel::ElectricField>(&f.electric);
        eResultant[i] = e != nullptr ? e->resultantKvM : 0;
        ey[i] = e != nullptr ? e->verticalKvM : 0;
      }
    }
    benchmark::DoNotOptimize(resultant.data());
    benchmark::DoNotOptimize(eResultant.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(kSide) * kSide, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectionMillionPoints)->Unit(benchmark::kMillisecond);

// Preparing a section: the potential coefficients and the charges.
void BM_SectionPrepare(benchmark::State& state) {
  const std::vector<Conductor> conductors = lattice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(PreparedSection::prepare(conductors, 0.01));
  }
}
BENCHMARK(BM_SectionPrepare)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
