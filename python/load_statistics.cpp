#include "load_statistics.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "machine/usable_cpus.h"

namespace quorvel::python {

profile::RunConductors runConductorsOf(const SectionValue& section) {
  profile::RunConductors conductors;
  conductors.set = section.conductors();
  for (std::size_t i = 0; i < section.size(); ++i) {
    const ConductorSource& source = section.sources()[i];
    conductors.phrases.push_back(source.phrase.empty() ? "conductor " + std::to_string(i + 1) : source.phrase);
    conductors.origins.push_back(source.origin);
  }
  return conductors;
}

namespace {

constexpr std::size_t kPointsPerThread = 64;

void solveRange(const profile::LoadFields& loads, std::span<const double> x, std::span<const double> y,
                StatisticArrays& out, std::size_t begin, std::size_t end) {
  profile::LoadScratch scratch;
  for (std::size_t i = begin; i < end; ++i) {
    profile::PointStatistics s;
    loads.statisticsAt(x[i], y[i], true, scratch, s);
    for (std::size_t c = 0; c < out.columns.size(); ++c) {
      const profile::StatisticColumn& column = out.columns[c];
      const bool held = column.electric ? s.electric : s.magnetic;
      out.values[c][i] = held ? (column.electric ? s.e : s.b)[column.slot] : std::numeric_limits<double>::quiet_NaN();
    }
  }
}

}  // namespace

StatisticArrays statisticsAt(const profile::LoadFields& loads, LimitOn limitOn, std::span<const double> x,
                             std::span<const double> y, unsigned threads) {
  StatisticArrays out;
  const profile::AboveLevels& levels = loads.levels();
  out.columns = profile::statisticColumns(limitOn, loads.electric(), levels.magneticTexts, levels.electricTexts);
  out.values.assign(out.columns.size(), std::vector<double>(x.size()));
  const std::size_t cores = threads != 0 ? threads : usableCpuCount();
  const std::size_t workers = std::clamp<std::size_t>(x.size() / kPointsPerThread, 1, cores);
  const std::size_t share = (x.size() + workers - 1) / workers;
  std::vector<std::jthread> pool;
  for (std::size_t w = 1; w < workers; ++w) {
    const std::size_t begin = std::min(x.size(), w * share);
    const std::size_t end = std::min(x.size(), begin + share);
    pool.emplace_back([&, begin, end] { solveRange(loads, x, y, out, begin, end); });
  }
  solveRange(loads, x, y, out, 0, std::min(x.size(), share));
  return out;
}

}  // namespace quorvel::python
