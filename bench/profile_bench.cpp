#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "against_minimal_loop.h"
#include "engine/electric_field.h"
#include "engine/electric_slots.h"
#include "engine/field_solver.h"
#include "engine/prepared_pole.h"
#include "machine/usable_cpus.h"
#include "model/precision.h"
#include "plan/options.h"
#include "run/profile_run.h"
#include "solve/point_solver.h"
#include "write/output.h"

// A profile point on a pole already prepared, beside a minimal loop doing
// the same arithmetic in the same precision (the radius check, the eleven
// conductors summed at the twelve steps, the magnitudes and their mean, the
// ellipse, the limit ratio, and the electric field's sum over its ten
// charges in double precision with its axes and ratio) over plain arrays,
// with none of the range checks, no nearest conductor and no result type:
// the ratio of the two is the price of those. Then what a streamed point
// costs with its CSV row and its table row, and a profile of 10,000
// points, each with both fields and with the magnetic field alone (an
// electric pole without conductors). Before the pole was prepared once, a
// point cost about 12 us.

namespace {

using quorvel::ConductorTable;
using quorvel::ext;
using quorvel::Extended;
using quorvel::ObservationPoint;
using quorvel::PreparedPole;
using quorvel::toSingle;
using quorvel::usableCpuCount;
using quorvel::profile::PointSolver;

ConductorTable defaultPole() {
  quorvel::LineModel line;
  line.loadDefaults();
  return line.table;
}

// A lateral profile one meter above ground.
std::vector<ObservationPoint> profilePoints() {
  constexpr int kPoints = 256;
  std::vector<ObservationPoint> points;
  for (int i = 0; i < kPoints; ++i) {
    points.push_back({static_cast<float>(-30.0 + 60.0 * i / kPoints) + 1E-05F, 1.00001F});
  }
  return points;
}

constexpr float kLimitMg = 2000;
constexpr float kRadiusM = 0.01F;

// The electric charges of the default pole as plain arrays: position and
// charge over 2 pi eps0, in kV.
struct MinimalElectric {
  std::vector<double> x, h, re, im;

  MinimalElectric() {
    const ConductorTable table = defaultPole();
    const std::vector<quorvel::ElectricConductor> conductors =
        quorvel::electricConductors(table, quorvel::defaultElectricTable());
    const quorvel::PreparedElectricPole pole =
        std::get<quorvel::PreparedElectricPole>(quorvel::PreparedElectricPole::prepare(conductors));
    constexpr double kToCoefficient = 1 / (2 * 3.141592653589793 * quorvel::kVacuumPermittivity * 1000);
    std::size_t k = 0;
    for (const quorvel::ElectricConductor& c : conductors) {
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
};

constexpr double kLimitKvM = 250.0 / 60;

// What the electric field's arithmetic gives at a point.
struct MinimalElectricFigures {
  double resultant = 0;
  double major = 0;
  double minor = 0;
  double ratio = 0;
};

// The electric field's arithmetic at a point: the sum, the axes, the ratio.
MinimalElectricFigures minimalElectricFigures(const MinimalElectric& e, ObservationPoint point) {
  const double px = point.x;
  const double py = point.y;
  double exRe = 0;
  double exIm = 0;
  double eyRe = 0;
  double eyIm = 0;
  for (std::size_t i = 0; i < e.x.size(); ++i) {
    const double dx = px - e.x[i];
    const double dyDirect = py - e.h[i];
    const double dyImage = py + e.h[i];
    const double directSq = dx * dx + dyDirect * dyDirect;
    const double imageSq = dx * dx + dyImage * dyImage;
    const double inverseProduct = 1 / (directSq * imageSq);
    const double gx = dx * imageSq * inverseProduct - dx * directSq * inverseProduct;
    const double gy = dyDirect * imageSq * inverseProduct - dyImage * directSq * inverseProduct;
    exRe += e.re[i] * gx;
    exIm += e.im[i] * gx;
    eyRe += e.re[i] * gy;
    eyIm += e.im[i] * gy;
  }
  const double realSq = exRe * exRe + eyRe * eyRe;
  const double imagSq = exIm * exIm + eyIm * eyIm;
  const double sumSq = realSq + imagSq;
  const double difference = realSq - imagSq;
  const double inner = exRe * exIm + eyRe * eyIm;
  const double major = std::sqrt((sumSq + std::sqrt(difference * difference + 4 * inner * inner)) / 2);
  const double minor = major > 0 ? std::fabs(exRe * eyIm - exIm * eyRe) / major : 0;
  const double resultant = std::sqrt(sumSq);
  return {resultant, major, minor, resultant / kLimitKvM};
}

// What the arithmetic of a profile point gives.
struct MinimalFigures {
  bool inside = false;
  float mean = 0;
  float maxMg = 0;
  float minMg = 0;
  float ratio = 0;
  MinimalElectricFigures electric;
};

// The arithmetic of a profile point and nothing else.
MinimalFigures minimalFigures(const PreparedPole& pole, const MinimalElectric& electric, ObservationPoint point) {
  constexpr std::size_t kSteps = quorvel::kFieldSteps;
  std::array<Extended, quorvel::kSlotCount> dx;
  std::array<Extended, quorvel::kSlotCount> dy;
  std::array<float, quorvel::kSlotCount> distSq;
  bool inside = false;
  const Extended radiusSq = ext(kRadiusM) * ext(kRadiusM);
  for (std::size_t p = 0; p < static_cast<std::size_t>(pole.positionCount); ++p) {
    dy[p] = ext(pole.positions[p].heightM) - ext(point.y);
    dx[p] = ext(point.x) + ext(pole.positions[p].armM);
    const Extended exact = dx[p] * dx[p] + dy[p] * dy[p];
    inside = inside || exact <= radiusSq;
    distSq[p] = toSingle(dy[p] * dy[p] + dx[p] * dx[p]);
  }
  if (inside) {
    MinimalFigures none;
    none.inside = true;
    return none;
  }
  std::array<float, PreparedPole::kMostSources> xCoef;
  std::array<float, PreparedPole::kMostSources> yCoef;
  for (std::size_t s = 0; s < static_cast<std::size_t>(pole.sourceCount); ++s) {
    const std::size_t p = pole.sources[s].position;
    yCoef[s] = toSingle(dy[p] * 2 * ext(pole.sources[s].amps) / ext(distSq[p]));
    xCoef[s] = toSingle(dx[p] * 2 * ext(pole.sources[s].amps) / ext(distSq[p]));
  }
  std::array<float, kSteps> xs;
  std::array<float, kSteps> ys;
  for (std::size_t k = 0; k < kSteps; ++k) {
    float x = 0;
    float y = 0;
    for (std::size_t t = 0; t < static_cast<std::size_t>(pole.termCount[k]); ++t) {
      const PreparedPole::Term& term = pole.terms[k][t];
      x = toSingle(ext(x) + ext(xCoef[term.source]) * ext(term.instFactor));
      y = toSingle(ext(y) + ext(yCoef[term.source]) * ext(term.instFactor));
    }
    xs[k] = x;
    ys[k] = y;
  }
  // The magnitudes and their mean (with the step-0 guard).
  float sumSq = 0;
  for (std::size_t k = 0; k < kSteps; ++k) {
    const Extended x = k == 0 && xs[0] == 0 ? ext(1E-08F) : ext(xs[k]);
    const Extended y = k == 0 && xs[0] == 0 ? ext(1E-08F) : ext(ys[k]);
    const float emf = toSingle(sqrtl(x * x + y * y));
    sumSq = toSingle(ext(emf) * ext(emf) + ext(sumSq));
  }
  const float mean = toSingle(sqrtl(ext(sumSq) / 12));
  // The ellipse: the fundamental of each component, then the axes.
  static const Extended kHalfRootThree = sqrtl(3.0L) / 2;
  static const std::array<Extended, kSteps> kCos{1,  kHalfRootThree,  0.5L,  0, -0.5L, -kHalfRootThree,
                                                 -1, -kHalfRootThree, -0.5L, 0, 0.5L,  kHalfRootThree};
  Extended xc = 0;
  Extended xsn = 0;
  Extended yc = 0;
  Extended ysn = 0;
  for (std::size_t k = 0; k < kSteps; ++k) {
    const Extended c = kCos[k];
    const Extended s = kCos[(k + kSteps - 3) % kSteps];
    xc += ext(xs[k]) * c;
    xsn += ext(xs[k]) * s;
    yc += ext(ys[k]) * c;
    ysn += ext(ys[k]) * s;
  }
  xc = xc * 2 / kSteps;
  xsn = xsn * 2 / kSteps;
  yc = yc * 2 / kSteps;
  ysn = ysn * 2 / kSteps;
  const Extended sumSquares = xc * xc + xsn * xsn + yc * yc + ysn * ysn;
  const Extended difference = (xc * xc + yc * yc) - (xsn * xsn + ysn * ysn);
  const Extended inner = xc * xsn + yc * ysn;
  const Extended major = sqrtl((sumSquares + sqrtl(difference * difference + 4 * inner * inner)) / 2);
  const Extended minor = major > 0 ? fabsl(xc * ysn - xsn * yc) / major : 0;
  const float maxMg = toSingle(static_cast<double>(major / sqrtl(2.0L)));
  const float minMg = toSingle(static_cast<double>(minor / sqrtl(2.0L)));
  const float ratio = toSingle(ext(mean) / ext(kLimitMg));
  return {false, mean, maxMg, minMg, ratio, minimalElectricFigures(electric, point)};
}

float minimalPoint(const PreparedPole& pole, const MinimalElectric& electric, ObservationPoint point) {
  const MinimalFigures f = minimalFigures(pole, electric, point);
  if (f.inside) {
    return 0;
  }
  const MinimalElectricFigures& e = f.electric;
  return f.mean + f.maxMg + f.minMg + f.ratio + static_cast<float>(e.resultant + e.major + e.minor + e.ratio);
}

float sumOf(const quorvel::profile::PointField& f) {
  double sum = 0;
  for (const double value : f.values) {
    sum += value;
  }
  return static_cast<float>(sum);
}

// An electric pole without conductors: a point solved with it costs the
// magnetic field alone (and the check of the point against the ground).
quorvel::PreparedElectricPole noElectricPole() {
  return std::get<quorvel::PreparedElectricPole>(quorvel::PreparedElectricPole::prepare({}));
}

PointSolver defaultSolver() {
  return PointSolver(defaultPole(),
                     quorvel::profile::SolverSettings{kLimitMg, quorvel::LimitOn::Resultant, kRadiusM, kLimitKvM});
}

void BM_ProfilePointWithEllipse(benchmark::State& state) {
  const PointSolver solver = defaultSolver();
  const std::vector<ObservationPoint> points = profilePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.solve(points[i]));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_ProfilePointWithEllipse);

void BM_ProfilePointMagneticOnly(benchmark::State& state) {
  const PointSolver solver(
      defaultPole(), noElectricPole(),
      quorvel::profile::SolverSettings{kLimitMg, quorvel::LimitOn::Resultant, kRadiusM, kLimitKvM});
  const std::vector<ObservationPoint> points = profilePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solver.solve(points[i]));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_ProfilePointMagneticOnly);

void BM_MinimalProfilePointLoop(benchmark::State& state) {
  const PreparedPole pole = quorvel::FieldSolver().preparePole(defaultPole(), quorvel::NeutralHistory{});
  const MinimalElectric electric;
  const std::vector<ObservationPoint> points = profilePoints();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(minimalPoint(pole, electric, points[i]));
    i = (i + 1) % points.size();
  }
}
BENCHMARK(BM_MinimalProfilePointLoop);

// Both over the whole profile in each iteration, one after the other so
// that both see the same machine; "ratio" is the profile point's time over
// the minimal loop's.
void BM_ProfilePointAgainstMinimalLoop(benchmark::State& state) {
  const PointSolver solver = defaultSolver();
  const PreparedPole pole = quorvel::FieldSolver().preparePole(defaultPole(), quorvel::NeutralHistory{});
  const MinimalElectric electric;
  quorvel::bench::timeAgainstMinimalLoop(
      state, profilePoints(), [&solver](ObservationPoint p) { return sumOf(solver.solve(p)); },
      [&pole, &electric](ObservationPoint p) { return minimalPoint(pole, electric, p); });
}
BENCHMARK(BM_ProfilePointAgainstMinimalLoop)->UseManualTime();

// A whole streamed point: worked out from the profile's text as typed,
// solved, counted in the summary and written as a row of `form`.
void streamedPoints(benchmark::State& state, const std::string& form, bool magneticOnly = false) {
  using namespace quorvel;
  using namespace quorvel::profile;
  std::vector<std::string> args{"--from", "-50", "--to", "49.99", "--step", "0.01"};
  if (!form.empty()) {
    args.push_back(form);
  }
  ProfileRun run = prepareRun(parseCommandLine(args), [](const std::string&) { return OpenedFile{}; });
  if (magneticOnly) {
    run.electricPole = noElectricPole();
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::unique_ptr<RowWriter> writer = writerFor(
        run, [&bytes](std::string_view text) { bytes += text.size(); }, true);
    computeProfile(run, *writer, nullptr);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["points"] = static_cast<double>(run.points.size());
  state.counters["us_per_point"] =
      benchmark::Counter(static_cast<double>(run.points.size()) * 1E-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ProfileOfTenThousandPoints(benchmark::State& state) { streamedPoints(state, "--csv"); }
BENCHMARK(BM_ProfileOfTenThousandPoints)->Unit(benchmark::kMillisecond);

// The same with the magnetic field alone: the difference is what the
// electric field adds to a streamed point.
void BM_ProfileOfTenThousandPointsMagneticOnly(benchmark::State& state) { streamedPoints(state, "--csv", true); }
BENCHMARK(BM_ProfileOfTenThousandPointsMagneticOnly)->Unit(benchmark::kMillisecond);

void BM_ProfileOfTenThousandPointsAsATable(benchmark::State& state) { streamedPoints(state, ""); }
BENCHMARK(BM_ProfileOfTenThousandPointsAsATable)->Unit(benchmark::kMillisecond);

// The parts of a streamed point: the point worked out from its text, and
// the solve alone, over the same profile.
void BM_ProfilePointFromItsText(benchmark::State& state) {
  using namespace quorvel;
  using namespace quorvel::profile;
  const ProfileRun run = prepareRun(parseCommandLine({"--from", "-50", "--to", "49.99", "--step", "0.01"}),
                                    [](const std::string&) { return OpenedFile{}; });
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(run.points.at(i));
    i = (i + 1) % run.points.size();
  }
}
BENCHMARK(BM_ProfilePointFromItsText);

// A CSV of 1,000,001 points, solved and written as the program writes it
// (on the threads it takes, the text made beside the solve, into a sink
// that counts the bytes), against the minimal loop's arithmetic alone over
// the same points on one thread: "ratio" is the CSV's time over the
// minimal loop's, "threads_used" the threads the run took.
void BM_CsvOfAMillionPointsAgainstMinimalLoop(benchmark::State& state) {
  using namespace quorvel;
  using namespace quorvel::profile;
  const ProfileRun run = prepareRun(parseCommandLine({"--from", "-50", "--to", "50", "--step", "0.0001", "--csv"}),
                                    [](const std::string&) { return OpenedFile{}; });
  const PreparedPole pole = quorvel::FieldSolver().preparePole(defaultPole(), quorvel::NeutralHistory{});
  const MinimalElectric electric;
  std::vector<ObservationPoint> points;
  points.reserve(run.points.size());
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    points.push_back(run.points.at(i).solved);
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration csvTime{};
  Clock::duration leastTime{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::unique_ptr<RowWriter> writer = writerFor(
        run, [&bytes](std::string_view text) { bytes += text.size(); }, true);
    (void)computeProfile(run, *writer, nullptr);
    const Clock::time_point middle = Clock::now();
    float sum = 0;
    for (const ObservationPoint& p : points) {
      sum += minimalPoint(pole, electric, p);
    }
    benchmark::DoNotOptimize(sum);
    const Clock::time_point end = Clock::now();
    csvTime += middle - start;
    leastTime += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["ratio"] = static_cast<double>(csvTime.count()) / static_cast<double>(leastTime.count());
  state.counters["threads_used"] = std::min(usableCpuCount(), kMostThreads);
}
BENCHMARK(BM_CsvOfAMillionPointsAgainstMinimalLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The number text of a CSV row made straight from the minimal loop's
// figures, with std::to_chars as the writer makes it: the point shortest,
// the figures to 9 significant digits, the conductor and the status.
void appendMinimalRow(const MinimalFigures& f, double x, double y, std::string& text) {
  std::array<char, 32> buffer{};
  const auto add = [&](auto value, bool shortest) {
    const std::to_chars_result r =
        shortest ? std::to_chars(buffer.begin(), buffer.end(), value)
                 : std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::general, 9);
    text.append(buffer.data(), r.ptr);
    text.push_back(',');
  };
  add(x, true);
  add(y, true);
  add(f.mean, false);
  add(f.mean / 10, false);
  add(f.maxMg, false);
  add(f.minMg, false);
  add(f.ratio, false);
  text.append("0,");
  add(f.electric.resultant, false);
  add(f.electric.major, false);
  add(f.electric.minor, false);
  add(f.electric.ratio, false);
  text.append(f.inside ? "inside-conductor\n" : "ok\n");
}

// The minimal loop of a CSV on `threads` threads: each takes an equal
// share of the points, works each out from the run's --from and --step (as
// the run does: its points are not stored), then its figures and its row's
// text into a buffer of its own that it empties now and then; returns the
// bytes made.
std::size_t minimalCsv(const PreparedPole& pole, const MinimalElectric& electric,
                       const quorvel::profile::ProfileRun& run, unsigned threads) {
  std::vector<std::size_t> bytes(threads);
  const auto share = [&](unsigned t) {
    std::string text;
    const std::size_t first = run.points.size() * t / threads;
    const std::size_t last = run.points.size() * (t + 1) / threads;
    for (std::size_t i = first; i < last; ++i) {
      const quorvel::profile::AskedPoint p = run.points.at(i);
      appendMinimalRow(minimalFigures(pole, electric, p.solved), p.x.value, p.y.value, text);
      if (text.size() > 60000) {
        bytes[t] += text.size();
        text.clear();
      }
    }
    bytes[t] += text.size();
  };
  if (threads == 1) {
    share(0);
  } else {
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back(share, t);
    }
    for (std::thread& worker : workers) {
      worker.join();
    }
  }
  std::size_t total = 0;
  for (const std::size_t b : bytes) {
    total += b;
  }
  return total;
}

// Pins the calling thread, and so every thread it starts, to the first
// `cpus` CPUs of its mask, as taskset would the process; puts the mask back
// when destroyed.
class PinnedToCpus {
 public:
  explicit PinnedToCpus(int cpus) {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0 || CPU_COUNT(&saved_) < cpus) {
      return;
    }
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &pinned);
        ++taken;
      }
    }
    pinned_ = sched_setaffinity(0, sizeof pinned, &pinned) == 0;
  }
  PinnedToCpus(const PinnedToCpus&) = delete;
  PinnedToCpus& operator=(const PinnedToCpus&) = delete;
  ~PinnedToCpus() {
    if (pinned_) {
      (void)sched_setaffinity(0, sizeof saved_, &saved_);
    }
  }
  [[nodiscard]] bool pinned() const { return pinned_; }

 private:
  cpu_set_t saved_{};
  bool pinned_ = false;
};

// The 1,000,001-point CSV with the benchmark pinned to 1, 2 or 4 CPUs, the
// run taking its threads from the CPUs it may use, against the minimal
// loop's arithmetic and number text on as many threads: "ratio" is the
// CSV's quickest time over the minimal loop's quickest, so that another
// program's burst on those CPUs during one of them does not count.
void BM_CsvOfAMillionPointsPinned(benchmark::State& state) {
  using namespace quorvel;
  using namespace quorvel::profile;
  const auto cpus = static_cast<int>(state.range(0));
  const PinnedToCpus pinning(cpus);
  if (!pinning.pinned()) {
    state.SkipWithError("fewer CPUs than asked for");
    return;
  }
  const ProfileRun run = prepareRun(parseCommandLine({"--from", "-50", "--to", "50", "--step", "0.0001", "--csv"}),
                                    [](const std::string&) { return OpenedFile{}; });
  const PreparedPole pole = quorvel::FieldSolver().preparePole(defaultPole(), quorvel::NeutralHistory{});
  const MinimalElectric electric;
  const unsigned threads = std::min(usableCpuCount(), kMostThreads);
  using Clock = std::chrono::steady_clock;
  Clock::duration csvTime = Clock::duration::max();
  Clock::duration leastTime = Clock::duration::max();
  std::size_t bytes = 0;
  std::size_t leastBytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::unique_ptr<RowWriter> writer = writerFor(
        run, [&bytes](std::string_view text) { bytes += text.size(); }, true);
    (void)computeProfile(run, *writer, nullptr);
    const Clock::time_point middle = Clock::now();
    leastBytes += minimalCsv(pole, electric, run, threads);
    const Clock::time_point end = Clock::now();
    csvTime = std::min(csvTime, middle - start);
    leastTime = std::min(leastTime, end - middle);
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
  }
  benchmark::DoNotOptimize(bytes);
  benchmark::DoNotOptimize(leastBytes);
  state.counters["points"] = static_cast<double>(run.points.size());
  state.counters["cpus"] = cpus;
  state.counters["threads_used"] = threads;
  state.counters["quickest_ms"] = std::chrono::duration<double, std::milli>(csvTime).count();
  state.counters["least_ms"] = std::chrono::duration<double, std::milli>(leastTime).count();
  state.counters["ratio"] = static_cast<double>(csvTime.count()) / static_cast<double>(leastTime.count());
}
BENCHMARK(BM_CsvOfAMillionPointsPinned)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
