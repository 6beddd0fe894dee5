#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "machine/usable_cpus.h"
#include "plan/options.h"
#include "run/profile_run.h"
#include "write/output.h"

// A grid of a million points (a thousand across and up, 5 cm apart, around
// the default pole with 300 A in slot 7) solved and contoured into its SVG
// contour map, on one thread and on every core: the whole run as the
// program does it, with the summary thrown away. Its limit is 2 s on one
// core; the points per second are reported too.

namespace {

using quorvel::profile::ProfileRun;

ProfileRun millionPointRun(const std::string& picture) {
  return quorvel::profile::prepareRun(quorvel::profile::parseCommandLine({"--grid", "-25:24.95:0.05,0:49.95:0.05",
                                                                          "--set", "7.amps=300", "--svg", picture}),
                                      [](const std::string&) { return quorvel::OpenedFile{}; });
}

void BM_GridMillionPointsSolvedAndContoured(benchmark::State& state) {
  const std::string picture = "/tmp/quorvel-grid-bench-" + std::to_string(getpid()) + ".svg";
  ProfileRun run = millionPointRun(picture);
  run.threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    const std::unique_ptr<quorvel::profile::RowWriter> writer = quorvel::profile::writerFor(
        run, [](std::string_view) {}, true);
    quorvel::profile::computeProfile(run, *writer, nullptr);
  }
  std::remove(picture.c_str());
  const auto points = static_cast<double>(run.points.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(run.points.size()));
  state.counters["points_per_second"] = benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["threads_used"] =
      std::min(run.threads != 0 ? run.threads : quorvel::usableCpuCount(), quorvel::profile::kMostThreads);
}
// 1: one core; 0: one thread per CPU the process may run on.
BENCHMARK(BM_GridMillionPointsSolvedAndContoured)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace
