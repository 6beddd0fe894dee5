#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

#include "against_minimal_loop.h"
#include "engine/electric_field.h"
#include "engine/electric_slots.h"
#include "model/line_model.h"

// The electric field at one point of a prepared pole (the default pole with
// the typical voltages: ten conductors take part), beside a minimal loop
// doing the same arithmetic over plain arrays, with no checks for a point
// below ground or inside a conductor and no result type: the ratio of the
// two is the price of those.

namespace quorvel {
namespace {

std::vector<ElectricConductor> defaultConductors() {
  LineModel line;
  line.loadDefaults();
  return electricConductors(line.table, defaultElectricTable());
}

PreparedElectricPole defaultPole() {
  return std::get<PreparedElectricPole>(PreparedElectricPole::prepare(defaultConductors()));
}

// A lateral profile one meter above ground.
std::vector<double> profileXs() {
  constexpr int kPoints = 256;
  std::vector<double> xs;
  for (int i = 0; i < kPoints; ++i) {
    xs.push_back(-30.0 + 60.0 * i / kPoints);
  }
  return xs;
}
constexpr double kProfileY = 1;

// The same sources as the prepared pole, as plain arrays.
struct MinimalPole {
  std::vector<double> x, h, re, im;

  MinimalPole() {
    const std::vector<ElectricConductor> conductors = defaultConductors();
    const PreparedElectricPole pole = defaultPole();
    constexpr double kToCoefficient = 1 / (2 * std::numbers::pi * kVacuumPermittivity * 1000);
    std::size_t k = 0;
    for (const ElectricConductor& c : conductors) {
      if (c.heightM <= 0) {
        continue;
      }
      x.push_back(c.xM);
      h.push_back(c.heightM);
      re.push_back(pole.charges()[k].coulombsPerM.real() * kToCoefficient);
      im.push_back(pole.charges()[k].coulombsPerM.imag() * kToCoefficient);
      ++k;
    }
  }

  [[nodiscard]] double maxAt(double px, double py) const {
    double exRe = 0;
    double exIm = 0;
    double eyRe = 0;
    double eyIm = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double dx = px - x[i];
      const double dyDirect = py - h[i];
      const double dyImage = py + h[i];
      const double directSq = dx * dx + dyDirect * dyDirect;
      const double imageSq = dx * dx + dyImage * dyImage;
      const double inverseProduct = 1 / (directSq * imageSq);
      const double inverseDirect = imageSq * inverseProduct;
      const double inverseImage = directSq * inverseProduct;
      const double gx = dx * inverseDirect - dx * inverseImage;
      const double gy = dyDirect * inverseDirect - dyImage * inverseImage;
      exRe += re[i] * gx;
      exIm += im[i] * gx;
      eyRe += re[i] * gy;
      eyIm += im[i] * gy;
    }
    const double realSq = exRe * exRe + eyRe * eyRe;
    const double imagSq = exIm * exIm + eyIm * eyIm;
    const double difference = realSq - imagSq;
    const double inner = exRe * exIm + eyRe * eyIm;
    const double major = std::sqrt((realSq + imagSq + std::sqrt(difference * difference + 4 * inner * inner)) / 2);
    const double minor = major > 0 ? std::fabs(exRe * eyIm - exIm * eyRe) / major : 0;
    return major + minor + std::sqrt(realSq + imagSq);
  }
};

double sumOf(const ElectricPointField& result) {
  const auto* field = std::get_if<ElectricField>(&result);
  return field == nullptr ? 0 : field->maxKvM + field->minKvM + field->resultantKvM;
}

void BM_ElectricFieldPrepareDefaultPole(benchmark::State& state) {
  const std::vector<ElectricConductor> conductors = defaultConductors();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PreparedElectricPole::prepare(conductors));
  }
}
BENCHMARK(BM_ElectricFieldPrepareDefaultPole);

void BM_ElectricFieldPoint(benchmark::State& state) {
  const PreparedElectricPole pole = defaultPole();
  const std::vector<double> xs = profileXs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pole.at(xs[i], kProfileY));
    i = (i + 1) % xs.size();
  }
}
BENCHMARK(BM_ElectricFieldPoint);

void BM_ElectricFieldPointMinimalLoop(benchmark::State& state) {
  const MinimalPole pole;
  const std::vector<double> xs = profileXs();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pole.maxAt(xs[i], kProfileY));
    i = (i + 1) % xs.size();
  }
}
BENCHMARK(BM_ElectricFieldPointMinimalLoop);

// Both over the whole profile in each iteration; "ratio" is the time of the
// real evaluation over the minimal loop's.
void BM_ElectricFieldPointAgainstMinimalLoop(benchmark::State& state) {
  const PreparedElectricPole pole = defaultPole();
  const MinimalPole minimal;
  bench::timeAgainstMinimalLoop(
      state, profileXs(), [&pole](double x) { return sumOf(pole.at(x, kProfileY)); },
      [&minimal](double x) { return minimal.maxAt(x, kProfileY); });
}
BENCHMARK(BM_ElectricFieldPointAgainstMinimalLoop)->UseManualTime();

}  // namespace
}  // namespace quorvel
