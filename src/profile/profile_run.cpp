/*
 * Turns a prepared run into output: a solver is picked for the section or the pole, a writer for
 * the output form, and the points are solved in blocks, on several threads when there are enough
 * of them. The threads share one solver but fill separate rows, and they are joined before the
 * calling thread passes the block, in point order, to the summary and the writer. Neither of those
 * therefore needs a lock. The writer gets begin, then the rows, then end with the finished
 * summary.
 */
#include "profile/profile_run.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "profile/grounded_wires.h"
#include "profile/picture_output.h"
#include "profile/summary.h"

namespace quorvel::profile {

namespace {

// The threads a run of `total` points is solved by.
unsigned threadsFor(const ProfileRun& run, std::size_t total) {
  // Below 32768 points a second thread would not get a full kPointsPerThread, so the calling
  // thread works alone.
  if (total < kPointsPerThread * 2) {
    return 1;
  }
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  const unsigned wanted = run.threads != 0 ? run.threads : std::max(1U, std::thread::hardware_concurrency());
  // However many threads are wanted, 40000 points allow 40000 / 16384 = 2.
  return static_cast<unsigned>(std::min<std::size_t>(wanted, total / kPointsPerThread));
}

// Solves points [first, first + rows.size()) into rows, each thread a
// contiguous share; every point is solved alone, so the rows are the same
// whatever the number of threads.
void solveBlock(const ProfileRun& run, const RunSolver& solver, std::size_t first, std::vector<PointRow>& rows,
                unsigned threads) {
  const auto solveRange = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      rows[i].asked = run.points.at(first + i);
      rows[i].field = solver.solve(rows[i].asked);
    }
  };
  if (threads <= 1) {
    solveRange(0, rows.size());
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  // Rounded up so that the shares cover every row: 10 rows on 4 threads are split 3, 3, 3 and 1.
  // When the rows run out early, the clamps below leave a late thread an empty range.
  const std::size_t share = (rows.size() + threads - 1) / threads;
  for (unsigned t = 1; t < threads; ++t) {
    const std::size_t from = std::min(rows.size(), t * share);
    const std::size_t to = std::min(rows.size(), from + share);
    workers.emplace_back(solveRange, from, to);
  }
  solveRange(0, std::min(rows.size(), share));
  // The workers use this call's locals and rows by reference, so they must finish before it
  // returns.
  for (std::thread& worker : workers) {
    worker.join();
  }
}

}  // namespace

// The pole's runs name a conductor by its slot, a section's by its name.
CsvConductors csvConductors(const ProfileRun& run) {
  if (!run.section) {
    return {};
  }
  CsvConductors conductors{CsvDigits::RoundTrip, {}};
  // The order of the set is kept because the CSV writer looks up conductor n at names[n - 1].
  for (const Conductor& c : run.conductors.set) {
    conductors.names.push_back(c.name);
  }
  return conductors;
}

RunSolver runSolver(const ProfileRun& run) {
  if (run.section) {
    return RunSolver(SectionSolver(*run.section, run.settings));
  }
  return RunSolver(PointSolver(
      run.pole, run.electricPole ? *run.electricPole : prepareElectricPole(run.pole, run.electric), run.settings));
}

std::unique_ptr<RowWriter> writerFor(const ProfileRun& run, TextSink sink, bool unicode, TextSink pictureOutput) {
  if (run.pictures.svgFile == kStandardOutputName) {
    return svgOutputWriter(pictureOutput ? std::move(pictureOutput) : std::move(sink), run);
  }
  std::unique_ptr<RowWriter> writer;
  switch (run.form) {
    case OutputForm::Csv:
      writer = csvWriter(std::move(sink), run.unit, csvConductors(run));
      break;
    case OutputForm::Plot:
      writer = plotWriter(std::move(sink), run.limit, run.unit, PlotSize{}, unicode);
      break;
    case OutputForm::Map:
      writer = mapWriter(std::move(sink), run, unicode);
      break;
    case OutputForm::Summary:
      writer = summaryWriter(std::move(sink));
      break;
    case OutputForm::Table:
      writer = tableWriter(std::move(sink), run.unit, run.settings.limitOn, run.conductors.phrases);
      break;
  }
  if (run.pictures.svgFile) {
    writer = withSvgFile(std::move(writer), run);
  }
  return writer;
}

void computeProfile(const ProfileRun& run, RowWriter& writer, const ProgressHook& progress) {
  const RunSolver solver = runSolver(run);
  Summary summary(run.limit, run.settings.limitOn, run.unit, run.conductors.phrases);
  for (std::string& line : inducedCurrentLines(run.conductors)) {
    summary.addNote(std::move(line));
  }
  writer.begin();
  const std::size_t total = run.points.size();
  const unsigned threads = threadsFor(run, total);
  // The points are solved a block at a time (by every thread at once for a
  // large run) and handed on in order.
  const std::size_t blockSize = threads <= 1 ? kPointsPerProgress : kPointsPerThread * threads;
  std::vector<PointRow> block;
  // The step is the size of the block just solved, so a short last block ends the loop exactly at
  // total: 2500 points on one thread go as 1024, 1024 and 452.
  for (std::size_t first = 0; first < total; first += block.size()) {
    if (progress) {
      progress(first, total);
    }
    block.resize(std::min(blockSize, total - first));
    solveBlock(run, solver, first, block, threads);
    for (const PointRow& row : block) {
      summary.add(row);
      writer.write(row);
    }
  }
  if (run.row) {
    // Edges go to the summary alone; they produce no row and are not in the progress total.
    for (const AskedPoint& edge : *run.row) {
      summary.addEdge(PointRow{edge, solver.solve(edge)});
    }
  }
  if (progress) {
    progress(total, total);
  }
  writer.end(summary);
}

}  // namespace quorvel::profile
