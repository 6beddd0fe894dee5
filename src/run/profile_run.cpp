#include "run/profile_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "machine/usable_cpus.h"
#include "solve/grounded_wires.h"
#include "write/footprint_output.h"
#include "write/picture_output.h"
#include "write/summary.h"
#include "write/time_chart_output.h"

namespace quorvel::profile {

namespace {

// The threads a run of `total` points is solved by: by default one per CPU
// the process may run on.
unsigned threadsFor(const ProfileRun& run, std::size_t total) {
  if (total < kPointsPerChunk * 4) {
    return 1;
  }
  const unsigned wanted = run.threads != 0 ? run.threads : usableCpuCount();
  return std::min(wanted, kMostThreads);
}

// A chunk of consecutive points: their rows and the text the writer makes
// of them.
struct Chunk {
  std::vector<PointRow> rows;
  std::string text;
  std::exception_ptr failure;
  bool ready = false;
};

// Where one thread solves a chunk's points and makes their text before
// they go into the chunk, which another thread reads: memory that stays in
// the cache of the thread that fills it, copied into the chunk whole.
struct ChunkScratch {
  std::vector<PointRow> rows;
  std::string text;
};

// Solves chunk `index` of the run into `rows` and has the writer make
// their text into `text`. Every point is solved as if alone (a section's
// in batches whose figures are each point's own), so the rows are the same
// whatever the thread and the number of threads.
void solveChunk(const ProfileRun& run, const RunSolver& solver, const RowWriter& writer, std::size_t index,
                std::vector<PointRow>& rows, std::string& text) {
  const std::size_t first = index * kPointsPerChunk;
  const std::size_t count = std::min(kPointsPerChunk, run.points.size() - first);
  rows.resize(count);
  text.clear();
  for (std::size_t i = 0; i < count; ++i) {
    rows[i].asked = run.points.at(first + i);
  }
  solver.solveRows(std::span(rows));
  for (const PointRow& row : rows) {
    writer.rowText(row, text);
  }
}

// Fills chunk `index`, through `scratch` where it is given.
void fillChunk(const ProfileRun& run, const RunSolver& solver, const RowWriter& writer, std::size_t index, Chunk& chunk,
               ChunkScratch* scratch = nullptr) {
  try {
    if (scratch == nullptr) {
      solveChunk(run, solver, writer, index, chunk.rows, chunk.text);
      return;
    }
    solveChunk(run, solver, writer, index, scratch->rows, scratch->text);
    chunk.rows.assign(scratch->rows.begin(), scratch->rows.end());
    chunk.text.assign(scratch->text);
  } catch (...) {
    chunk.failure = std::current_exception();
  }
}

// The workers of a run: each claims the next chunk not yet claimed, as long
// as fewer than kChunksHeld are held, and fills it in place; the thread that
// made them takes the chunks in order with `take`, and fills chunks too
// while the one it needs is not ready, so that `threads` threads share the
// work: threads - 1 workers and itself. Ending (or leaving by an exception)
// stops and joins every worker.
class ChunkWorkers {
 public:
  ChunkWorkers(const ProfileRun& run, const RunSolver& solver, const RowWriter& writer, std::size_t chunkCount,
               unsigned threads)
      : run_(run), solver_(solver), writer_(writer), chunkCount_(chunkCount), chunks_(kChunksHeld) {
    workers_.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
      workers_.emplace_back([this] { work(); });
    }
  }
  ChunkWorkers(const ChunkWorkers&) = delete;
  ChunkWorkers& operator=(const ChunkWorkers&) = delete;

  ~ChunkWorkers() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    claimable_.notify_all();
    for (std::thread& worker : workers_) {
      worker.join();
    }
  }

  // Waits for chunk `index` (the one after the last taken), hands it to
  // `use`, then frees its place.
  template <typename Use>
  void take(std::size_t index, Use use) {
    Chunk& chunk = chunks_[index % kChunksHeld];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      while (!chunk.ready) {
        if (!claimable()) {
          filled_.wait(lock);
          continue;
        }
        const std::size_t mine = next_++;
        lock.unlock();
        fillChunk(run_, solver_, writer_, mine, chunks_[mine % kChunksHeld], &scratch_);
        lock.lock();
        chunks_[mine % kChunksHeld].ready = true;
      }
    }
    if (chunk.failure) {
      std::rethrow_exception(chunk.failure);
    }
    use(chunk);
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      chunk.ready = false;
      ++taken_;
    }
    // One place is free: one worker may claim a chunk.
    claimable_.notify_one();
  }

 private:
  // Whether a chunk may be claimed now; under the lock.
  [[nodiscard]] bool claimable() const { return next_ < chunkCount_ && next_ < taken_ + kChunksHeld; }

  void work() {
    ChunkScratch scratch;
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        claimable_.wait(lock, [this] { return stopping_ || next_ >= chunkCount_ || claimable(); });
        if (stopping_ || next_ >= chunkCount_) {
          return;
        }
        index = next_++;
      }
      Chunk& chunk = chunks_[index % kChunksHeld];
      fillChunk(run_, solver_, writer_, index, chunk, &scratch);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        chunk.ready = true;
      }
      filled_.notify_one();
    }
  }

  const ProfileRun& run_;
  const RunSolver& solver_;
  const RowWriter& writer_;
  const std::size_t chunkCount_;
  std::vector<Chunk> chunks_;
  ChunkScratch scratch_;  // the taking thread's own
  std::mutex mutex_;
  std::condition_variable claimable_;  // a chunk may be claimed, or the run stops
  std::condition_variable filled_;     // a chunk is ready to be taken
  std::size_t next_ = 0;               // the next chunk to claim
  std::size_t taken_ = 0;              // the chunks taken so far
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // last: started once the rest is set up
};

// How finely the spans were cut, for the summary.
std::string spacePiecesNote(const PreparedSpace& space) {
  return "  lines in three dimensions: " + std::to_string(space.size()) + " conductors solved as " +
         std::to_string(space.pieces().size()) + " straight pieces";
}

// How finely the conductors were cut for their charges, and how these were
// solved, for the summary.
std::string spaceChargesNote(const PreparedSpaceElectric& electric) {
  return "  lines in three dimensions: their charges solved on " + std::to_string(electric.solvedPieces()) +
         " straight pieces (" + (electric.iterative() ? "conjugate gradients" : "dense Cholesky") + ")";
}

// Every conductor of the run with the radius of its surface (a bundle's:
// to the outer edge of its subconductors), for the summary's clearance.
SurfaceClearance surfaceClearance(const ProfileRun& run) {
  SurfaceClearance clearance;
  clearance.clearance = run.clearance;
  clearance.clearanceM = run.clearance.in(Unit::Meters);
  const auto radiusOf = [](const Conductor& c) {
    return c.diameterM / 2 + (c.subconductors > 1 ? c.bundleDiameterM / 2 : 0);
  };
  if (run.space) {
    // Measured from the straight pieces the spans are solved as.
    for (const SpacePiece& piece : run.space->pieces()) {
      clearance.pieces.push_back({piece.from, piece.to, piece.infiniteBefore, piece.infiniteAfter,
                                  radiusOf(run.conductors.set[piece.conductor])});
    }
    return clearance;
  }
  for (const Conductor& c : run.conductors.set) {
    clearance.conductors.push_back({c.xM, c.yM, radiusOf(c)});
  }
  return clearance;
}

// The summary of the run's rows, with its rules and notes set before the
// first row.
Summary summaryFor(const ProfileRun& run) {
  Summary summary = run.points.isGrid() && !run.space
                        ? Summary(run.limit, run.settings.limitOn, run.unit, run.conductors.phrases,
                                  GridSummaryRule{run.height}, run.microtesla)
                        : Summary(run.limit, run.settings.limitOn, run.unit, run.conductors.phrases, run.microtesla);
  summary.setEdgeLimit(run.edgeLimit);
  summary.keepClear(surfaceClearance(run));
  if (run.check) {
    summary.nameStretches();
  }
  if (run.space && !run.spaceElectric) {
    summary.leaveOutElectricOfSpace();
  } else if (run.settings.magneticOnly) {
    summary.leaveOutElectric();
  }
  if (run.settings.corona) {
    summary.showCorona();
  }
  if (run.loads && run.settings.checkedStatistic) {
    summary.summariseTime(
        TimeSummary(run.loads->steps(), run.loads->file(), run.settings.limitOn, *run.settings.checkedStatistic));
  }
  for (std::string& line : inducedCurrentLines(run.conductors)) {
    summary.addNote(std::move(line));
  }
  for (std::string& line : inducedVoltageLines(run.conductors, run.earth, run.unit)) {
    summary.addNote(std::move(line));
  }
  if (run.space) {
    summary.addNote(spacePiecesNote(*run.space));
  }
  if (run.spaceElectric) {
    summary.addNote(spaceChargesNote(*run.spaceElectric));
  }
  return summary;
}

// Every chunk computed on this thread, handed on as soon as it is full.
template <typename HandOn>
void computeChunksHere(const ProfileRun& run, const RunSolver& solver, const RowWriter& writer, std::size_t chunkCount,
                       const ProgressHook& progress, const HandOn& handOn) {
  const std::size_t total = run.points.size();
  Chunk chunk;
  for (std::size_t index = 0; index < chunkCount; ++index) {
    if (progress) {
      progress(index * kPointsPerChunk, total);
    }
    fillChunk(run, solver, writer, index, chunk);
    if (chunk.failure) {
      std::rethrow_exception(chunk.failure);
    }
    handOn(chunk);
  }
}

// Every chunk computed by `threads` workers and handed on here in order.
template <typename HandOn>
void computeChunksOnThreads(const ProfileRun& run, const RunSolver& solver, const RowWriter& writer,
                            std::size_t chunkCount, unsigned threads, const ProgressHook& progress,
                            const HandOn& handOn) {
  const std::size_t total = run.points.size();
  ChunkWorkers workers(run, solver, writer, chunkCount, threads);
  for (std::size_t index = 0; index < chunkCount; ++index) {
    if (progress) {
      progress(index * kPointsPerChunk, total);
    }
    workers.take(index, handOn);
  }
}

// The height of a plan grid's points, meters.
double planHeightM(const ProfileRun& run) {
  const std::optional<AskedLength> height = std::get<PointGrid>(run.points.shape()).height;
  return height ? height->in(Unit::Meters) : 0;
}

// The points along the footprints' edges, as far apart as the grid's finer
// step at most, solved at the grid's height: a footprint between the
// grid's points is judged too.
void judgeFootprintEdges(const ProfileRun& run, const RunSolver& solver, FootprintReport& report) {
  const auto stepOf = [](const GridAxis& axis) {
    return axis.size() > 1 ? axis.value(1).in(Unit::Meters)-axis.value(0).in(Unit::Meters) : 0.0;
  };
  double spacing = 0;
  for (const double step : {stepOf(run.points.gridColumns()), stepOf(run.points.gridRows())}) {
    if (step > 0 && (spacing == 0 || step < spacing)) {
      spacing = step;
    }
  }
  const double heightM = planHeightM(run);
  for (const PlanPoint& p : footprintEdgePoints(run.footprints, spacing > 0 ? spacing : 1)) {
    AskedPoint asked;
    asked.x = {p.xM, Unit::Meters};
    asked.y = {p.yM, Unit::Meters};
    asked.z = AskedLength{heightM, Unit::Meters};
    report.add(p, solver.solve(asked));
  }
}

}  // namespace

// The pole's runs name a conductor by its slot, a section's by its name.
CsvConductors csvConductors(const ProfileRun& run) {
  if (!run.section && !run.space) {
    return {};
  }
  CsvConductors conductors{CsvDigits::RoundTrip, {}};
  for (const Conductor& c : run.conductors.set) {
    conductors.names.push_back(c.name);
  }
  return conductors;
}

PointColumns pointColumns(const ProfileRun& run) {
  return {run.space.has_value(), run.space.has_value() && run.points.isPlanProfile(), run.settings.corona != nullptr,
          run.spaceElectric != nullptr};
}

// The columns of statistics over time of a run with --loads.
StatisticOutput statisticOutput(const ProfileRun& run) {
  if (!run.loads) {
    return {};
  }
  const AboveLevels& levels = run.loads->levels();
  return {statisticColumns(run.settings.limitOn, run.loads->electric() && !run.settings.magneticOnly,
                           levels.magneticTexts, levels.electricTexts),
          run.loads->dates()};
}

RunSolver runSolver(const ProfileRun& run) {
  if (run.space) {
    return RunSolver(SpaceSolver(*run.space, run.settings, run.spaceElectric, run.loads));
  }
  if (run.section) {
    return RunSolver(SectionSolver(*run.section, run.settings, run.loads));
  }
  return RunSolver(PointSolver(
      run.pole, run.electricPole ? *run.electricPole : prepareElectricPole(run.pole, run.electric), run.settings));
}

std::unique_ptr<RowWriter> writerFor(const ProfileRun& run, TextSink sink, bool unicode, TextSink pictureOutput) {
  if (std::any_of(run.pictures.files.begin(), run.pictures.files.end(),
                  [](const PictureTarget& t) { return t.path == kStandardOutputName; })) {
    return pictureOutputWriter(pictureOutput ? std::move(pictureOutput) : std::move(sink), run);
  }
  std::unique_ptr<RowWriter> writer;
  switch (run.form) {
    case OutputForm::Csv:
      writer = csvWriter(std::move(sink), run.unit, csvConductors(run), pointColumns(run), statisticOutput(run));
      break;
    case OutputForm::Plot:
      writer = plotWriter(std::move(sink), run.limit, run.unit, run.points.spanX(run.unit),
                          PlotSize{.alongProfile = run.points.isPlanProfile()}, unicode,
                          run.microtesla ? PlotUnit{"µT", 0.1} : PlotUnit{});
      break;
    case OutputForm::Map:
      writer = mapWriter(std::move(sink), run, unicode);
      break;
    case OutputForm::Summary:
      writer = summaryWriter(std::move(sink));
      break;
    case OutputForm::Table:
      writer = tableWriter(std::move(sink), run.unit, run.settings.limitOn, run.conductors.phrases,
                           !run.settings.magneticOnly, pointColumns(run), statisticOutput(run));
      break;
  }
  if (!run.pictures.files.empty()) {
    writer = withPictureFiles(std::move(writer), run);
  }
  if (run.timeChart) {
    writer = withTimeChart(std::move(writer), run);
  }
  return writer;
}

RunOutcome computeProfile(const ProfileRun& run, RowWriter& writer, const ProgressHook& progress) {
  const RunSolver solver = runSolver(run);
  Summary summary = summaryFor(run);
  std::optional<FootprintReport> footprints;
  if (!run.footprints.empty()) {
    footprints.emplace(run.footprints, run.settings.limitOn, static_cast<double>(run.limit.milligauss), run.unit,
                       planHeightM(run), run.microtesla);
  }
  writer.begin();
  const std::size_t total = run.points.size();
  const std::size_t chunkCount = (total + kPointsPerChunk - 1) / kPointsPerChunk;
  // The rows are counted and handed on in order, a chunk at a time.
  const auto handOn = [&](const Chunk& chunk) {
    for (const PointRow& row : chunk.rows) {
      summary.add(row);
      writer.write(row);
      if (footprints) {
        footprints->add({row.asked.x.in(Unit::Meters), row.asked.y.in(Unit::Meters)}, row.field);
      }
    }
    writer.writeText(chunk.text);
  };
  const unsigned threads = threadsFor(run, total);
  if (threads <= 1) {
    computeChunksHere(run, solver, writer, chunkCount, progress, handOn);
  } else {
    computeChunksOnThreads(run, solver, writer, chunkCount, threads, progress, handOn);
  }
  if (run.row) {
    for (const AskedPoint& edge : *run.row) {
      summary.addEdge(PointRow{edge, solver.solve(edge)});
    }
  }
  if (progress) {
    progress(total, total);
  }
  if (footprints) {
    judgeFootprintEdges(run, solver, *footprints);
    for (const std::string& line : footprints->summaryLines()) {
      summary.addNote("  " + line);
    }
  }
  writer.end(summary);
  if (footprints && run.footprintsCsv) {
    writeFootprintCsv(*run.footprintsCsv, *footprints);
  }
  return {summary.limitExceeded(), summary.checkedNone()};
}

}  // namespace quorvel::profile
