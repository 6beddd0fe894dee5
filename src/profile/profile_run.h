#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "profile/options.h"
#include "profile/output.h"
#include "profile/section_solver.h"

// A run from its prepared form to its last line: each point solved, handed
// to the writer and counted in the summary as soon as it is computed, then
// the right-of-way edges and the summary.

namespace quorvel::profile {

// Told now and then how many of the points are done.
using ProgressHook = std::function<void(std::size_t done, std::size_t total)>;

// How many points go by between two calls of the progress hook.
inline constexpr std::size_t kPointsPerProgress = 1024;

// The least share of a run's points worth a thread of its own.
inline constexpr std::size_t kPointsPerThread = 16384;

// The solver of the run's points: its section's, or the pole's.
[[nodiscard]] RunSolver runSolver(const ProfileRun& run);

// The writer of the run's output form. A picture asked for as "-" goes to
// `pictureOutput` (standard output as it is, the locale's changes of `sink`
// left aside), or to `sink` when that is not given, in place of any other
// output.
[[nodiscard]] std::unique_ptr<RowWriter> writerFor(const ProfileRun& run, TextSink sink, bool unicode,
                                                   TextSink pictureOutput = nullptr);

void computeProfile(const ProfileRun& run, RowWriter& writer, const ProgressHook& progress);

}  // namespace quorvel::profile
