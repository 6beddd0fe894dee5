/*
 * Hands sections and lines to the load series in one common form, and fills an array per statistic
 * at the points. Both public solvers meet in one threaded path: the columns are chosen and their
 * arrays sized first, then shares of the points are solved side by side. A share writes only its
 * own range of indices in the common arrays, so no lock is taken. An empty z is what tells a
 * cross-section from points in space.
 */
#include "load_statistics.h"

#include <algorithm>
#include <limits>

#include "machine/usable_cpus.h"
#include "point_shares.h"

namespace quorvel::python {

profile::RunConductors runConductorsOf(const SectionValue& section) {
  profile::RunConductors conductors;
  conductors.set = section.conductors();
  for (std::size_t i = 0; i < section.size(); ++i) {
    const ConductorSource& source = section.sources()[i];
    // Numbered from 1: the first conductor without a phrase is called "conductor 1".
    conductors.phrases.push_back(source.phrase.empty() ? "conductor " + std::to_string(i + 1) : source.phrase);
    conductors.origins.push_back(source.origin);
  }
  return conductors;
}

profile::RunConductors runConductorsOf(const std::vector<SpaceConductor>& lines) {
  profile::RunConductors conductors;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    conductors.set.push_back(lines[i].wire);
    conductors.phrases.push_back(lines[i].wire.name.empty() ? "conductor " + std::to_string(i + 1)
                                                            : "conductor \"" + lines[i].wire.name + "\"");
    // Lines bring no row to cite here; an empty origin keeps the three lists the same length.
    conductors.origins.emplace_back();
  }
  return conductors;
}

namespace {

constexpr std::size_t kPointsPerThread = 64;

// z empty: points of a cross-section.
void solveRange(const profile::LoadFields& loads, std::span<const double> x, std::span<const double> y,
                std::span<const double> z, StatisticArrays& out, std::size_t begin, std::size_t end) {
  // One scratch a share, reused from point to point and not shared between threads.
  profile::LoadScratch scratch;
  for (std::size_t i = begin; i < end; ++i) {
    profile::PointStatistics s;
    if (z.empty()) {
      loads.statisticsAt(x[i], y[i], true, scratch, s);
    } else {
      loads.statisticsAt(SpacePoint{x[i], y[i], z[i]}, true, scratch, s);
    }
    for (std::size_t c = 0; c < out.columns.size(); ++c) {
      const profile::StatisticColumn& column = out.columns[c];
      // The two fields have a flag each, so a column looks at the flag of its own field.
      const bool held = column.electric ? s.electric : s.magnetic;
      out.values[c][i] = held ? (column.electric ? s.e : s.b)[column.slot] : std::numeric_limits<double>::quiet_NaN();
    }
  }
}

StatisticArrays statisticsOnThreads(const profile::LoadFields& loads, LimitOn limitOn, std::span<const double> x,
                                    std::span<const double> y, std::span<const double> z, unsigned threads) {
  StatisticArrays out;
  const profile::AboveLevels& levels = loads.levels();
  out.columns = profile::statisticColumns(limitOn, loads.electric(), levels.magneticTexts, levels.electricTexts);
  out.values.assign(out.columns.size(), std::vector<double>(x.size()));
  const std::size_t cores = threads != 0 ? threads : usableCpuCount();
  // A further thread needs 64 points: 200 points get 200 / 64 = 3 workers when the cores allow,
  // and 10 points still get 1.
  const std::size_t workers = std::clamp<std::size_t>(x.size() / kPointsPerThread, 1, cores);
  solveInShares(x.size(), workers,
                [&](std::size_t begin, std::size_t end) { solveRange(loads, x, y, z, out, begin, end); });
  return out;
}

}  // namespace

StatisticArrays statisticsAt(const profile::LoadFields& loads, LimitOn limitOn, std::span<const double> x,
                             std::span<const double> y, unsigned threads) {
  return statisticsOnThreads(loads, limitOn, x, y, {}, threads);
}

StatisticArrays spaceStatisticsAt(const profile::LoadFields& loads, LimitOn limitOn, std::span<const double> x,
                                  std::span<const double> y, std::span<const double> z, unsigned threads) {
  return statisticsOnThreads(loads, limitOn, x, y, z, threads);
}

}  // namespace quorvel::python
