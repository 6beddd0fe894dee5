#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "against_minimal_loop.h"
#include "solve/corona_line.h"

// The corona's six levels at one point of a three-phase line of triple
// bundles, beside a minimal loop doing the same arithmetic over plain
// arrays (the per-phase terms summed in power, the two highest radio
// noises kept): the ratio is the price of the line's record and the
// levels' result.

namespace quorvel {
namespace {

profile::CoronaLine threePhases() {
  profile::CoronaLine line;
  for (int k = 0; k < 3; ++k) {
    const CoronaBundle bundle{3, 3.04, 45.7, k == 1 ? 16.5 : 15.5};
    line.phases.push_back({static_cast<std::size_t>(k), -12.0 + 12 * k, 15, bundle, epriHeavyRainPower(bundle, 0),
                           epriWetPower(bundle, 0), bpaPower(bundle)});
  }
  return line;
}

// A lateral profile 1.5 m above the ground.
std::vector<double> profileXs() {
  constexpr int kPoints = 256;
  std::vector<double> xs;
  for (int i = 0; i < kPoints; ++i) {
    xs.push_back(-60.0 + 120.0 * i / kPoints);
  }
  return xs;
}
constexpr double kProfileY = 1.5;

double sumOf(const profile::CoronaLevels& l) {
  return l.epriL5Rain + l.epriL50Rain + l.bpaL50Rain + l.bpaL5Rain + l.bpaFair + l.radioFair;
}

// The same arithmetic inline: each phase's distance, its terms, the sums.
struct MinimalLine {
  std::vector<double> x, y, heavy, wet, bpa, radioConstant;

  explicit MinimalLine(const profile::CoronaLine& line) {
    for (const profile::CoronaPhase& p : line.phases) {
      x.push_back(p.xM);
      y.push_back(p.yM);
      heavy.push_back(p.heavyRainDb);
      wet.push_back(p.wetDb);
      bpa.push_back(p.bpaPowerDb);
      const double f = std::log10(10 * 0.5);
      radioConstant.push_back(3.5 * p.bundle.maxGradientKvCm + 12 * p.bundle.diameterCm / 2 - 30 + 5 * (1 - 2 * f * f) +
                              33 * std::log10(20.0));
    }
  }

  [[nodiscard]] double sumAt(double px, double py) const {
    double sumHeavy = 0;
    double sumWet = 0;
    double sumBpa = 0;
    double first = -1e300;
    double second = -1e300;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double r = std::hypot(px - x[i], py - y[i]);
      const double logR = std::log10(r);
      sumHeavy += std::pow(10.0, (heavy[i] + 114.3 - 10 * logR - 0.02 * r) / 10);
      sumWet += std::pow(10.0, (wet[i] + 114.3 - 10 * logR - 0.02 * r) / 10);
      sumBpa += std::pow(10.0, (bpa[i] - 11.4 * logR - 5.8) / 10);
      const double radio = radioConstant[i] - 33 * logR;
      if (radio > first) {
        second = first;
        first = radio;
      } else if (radio > second) {
        second = radio;
      }
    }
    const double l50 = 10 * std::log10(sumBpa);
    const double line = first - second >= 3 ? first : (first + second) / 2 + 1.5;
    return 10 * std::log10(sumHeavy) + 10 * std::log10(sumWet) + 3 * l50 + 3.5 - 25 + line;
  }
};

// Both over the whole profile in each iteration; "ratio" is the real
// levels' time over the minimal loop's.
void BM_CoronaPointAgainstMinimalLoop(benchmark::State& state) {
  const profile::CoronaLine line = threePhases();
  const MinimalLine minimal(line);
  bench::timeAgainstMinimalLoop(
      state, profileXs(), [&line](double x) { return sumOf(profile::coronaAt(line, x, kProfileY)); },
      [&minimal](double x) { return minimal.sumAt(x, kProfileY); });
}
BENCHMARK(BM_CoronaPointAgainstMinimalLoop)->UseManualTime();

}  // namespace
}  // namespace quorvel
