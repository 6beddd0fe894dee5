#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "plan/options.h"
#include "solve/section_solver.h"
#include "write/output.h"

// A run from its prepared form to its last line: each point solved, handed
// to the writer and counted in the summary as soon as it is computed, then
// the right-of-way edges and the summary. A large run is solved on several
// threads, which make the rows' text too; the rows are handed on in order,
// so the output is the same on one thread as on many.

namespace quorvel::profile {

// Told now and then how many of the points are done.
using ProgressHook = std::function<void(std::size_t done, std::size_t total)>;

// A run goes by in chunks of consecutive points, each solved and made into
// text by one thread; the progress hook is called between two chunks.
inline constexpr std::size_t kPointsPerChunk = 128;

// The most chunks a run holds at once, and the most threads it is solved
// by, whatever the number of cores: a run's memory grows neither with its
// points nor with the machine.
inline constexpr std::size_t kChunksHeld = 32;
inline constexpr unsigned kMostThreads = 16;

// The solver of the run's points: its section's, or the pole's.
[[nodiscard]] RunSolver runSolver(const ProfileRun& run);

// The writer of the run's output form. A picture asked for as "-" goes to
// `pictureOutput` (standard output as it is, the locale's changes of `sink`
// left aside), or to `sink` when that is not given, in place of any other
// output.
[[nodiscard]] std::unique_ptr<RowWriter> writerFor(const ProfileRun& run, TextSink sink, bool unicode,
                                                   TextSink pictureOutput = nullptr);

// What a run found.
struct RunOutcome {
  bool limitExceeded = false;  // at one of the points, by either field
  bool checkedNone = false;    // each point without a field or within the clearance
};

RunOutcome computeProfile(const ProfileRun& run, RowWriter& writer, const ProgressHook& progress);

}  // namespace quorvel::profile
