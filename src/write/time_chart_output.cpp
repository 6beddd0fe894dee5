/*
 * Wraps another row writer: every call is passed on to it, while the position and statistics of
 * each written point are kept for one picture drawn at the end. A lateral or plan profile gives
 * the statistics over time against distance. Other runs give two stacked charts with a curve per
 * point, the field at each step and its duration curve, for which the steps are worked out again
 * from the run's loads, since the rows hold statistics alone.
 */
#include "write/time_chart_output.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "pictures/profile_chart.h"
#include "section/load_file.h"
#include "values/number_text.h"
#include "write/picture_file.h"

namespace quorvel::profile {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shares of the time a duration curve is drawn at, in percent.
constexpr int kDurationSamples = 1001;

// A point's values at the shares of the time each is exceeded: each step
// at the middle of its time, in descending order, sampled evenly.
std::vector<double> durationCurve(std::vector<double> values, std::span<const double> weights) {
  // Indices are sorted rather than the values, so that each value keeps its own weight. There must
  // be at least one value, and a weight for each.
  std::vector<std::size_t> order(values.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return values[a] > values[b]; });
  double whole = 0;
  for (const double w : weights) {
    whole += w;
  }
  std::vector<double> shares;
  std::vector<double> sorted;
  double before = 0;
  for (const std::size_t i : order) {
    // With values 10 and 30 of equal weight, 30 comes first at 25 % and 10 at 75 %; the sample at
    // 50 % is then 20.
    shares.push_back(100 * (before + weights[i] / 2) / whole);
    sorted.push_back(values[i]);
    before += weights[i];
  }
  std::vector<double> curve(kDurationSamples);
  std::size_t k = 0;
  for (int s = 0; s < kDurationSamples; ++s) {
    const double share = 100.0 * s / (kDurationSamples - 1);
    // The samples rise, so k only moves forward and one pass over the steps serves the whole
    // curve.
    while (k + 1 < shares.size() && shares[k + 1] < share) {
      ++k;
    }
    // Before the middle of the highest step and after that of the lowest there is nothing to
    // interpolate between, so the curve stays flat there.
    if (share <= shares.front() || shares.size() == 1) {
      curve[static_cast<std::size_t>(s)] = sorted.front();
    } else if (k + 1 >= shares.size()) {
      curve[static_cast<std::size_t>(s)] = sorted.back();
    } else {
      // Here shares[k] < share <= shares[k + 1], so the divisor is above zero even when steps of
      // zero weight share a place.
      const double t = (share - shares[k]) / (shares[k + 1] - shares[k]);
      curve[static_cast<std::size_t>(s)] = sorted[k] + t * (sorted[k + 1] - sorted[k]);
    }
  }
  return curve;
}

// Holds the run by reference, so the run must outlive the writer; its timeChart and loads must be
// set, as both are used without a test.
class TimeChartWriter : public RowWriter {
 public:
  TimeChartWriter(std::unique_ptr<RowWriter> inner, const ProfileRun& run) : inner_(std::move(inner)), run_(run) {}

  void begin() override {
    // Checked before the inner writer puts out its heading.
    checkPictureFile(run_.timeChart->option, run_.timeChart->path);
    inner_->begin();
  }
  void rowText(const PointRow& row, std::string& text) const override { inner_->rowText(row, text); }
  void writeText(std::string_view text) override { inner_->writeText(text); }

  void write(const PointRow& row) override {
    // Rows reach the picture only through here; text made by rowText() alone is passed on without
    // being kept.
    rows_.push_back({row.asked, row.field.statistics});
    inner_->write(row);
  }

  void end(const Summary& summary) override {
    const pictures::Drawing drawing =
        run_.points.isLateral() || run_.points.isPlanProfile() ? profileDrawing() : pointsDrawing();
    const std::string bytes = encodedPicture(drawing, run_.timeChart->format, run_.pictures.dpi);
    // The picture comes before the inner writer's end, so an exception while drawing or writing it
    // leaves that end uncalled.
    writePictureFile(run_.timeChart->path, [&bytes](FileSink& file) { file.write(bytes); });
    inner_->end(summary);
  }

 private:
  struct Kept {
    AskedPoint asked;
    PointStatistics statistics;
  };

  [[nodiscard]] std::string quantityWord() const {
    return run_.settings.limitOn == LimitOn::Max ? "maximum field" : "resultant";
  }

  [[nodiscard]] pictures::ProfilePictureOptions options(const std::string& title) const {
    pictures::ProfilePictureOptions o;
    o.title = title;
    o.quantity = "magnetic field, " + quantityWord();
    o.limit = static_cast<double>(run_.limit.milligauss);
    return o;
  }

  [[nodiscard]] std::string pointName(const AskedPoint& p) const {
    const std::string unit = run_.unit == Unit::Feet ? " ft" : " m";
    const std::string height = p.z ? ", z = " + fixedText(p.z->in(run_.unit), 2) + unit : std::string();
    return "x = " + fixedText(p.x.in(run_.unit), 2) + unit + ", y = " + fixedText(p.y.in(run_.unit), 2) + unit + height;
  }

  // The field at every step above its duration curve, a curve per point.
  [[nodiscard]] pictures::Drawing pointsDrawing() const {
    const LoadFields& loads = *run_.loads;
    const std::span<const double> hours = loads.hours();
    pictures::ProfileCurves overTime;
    pictures::ProfileCurves duration;
    for (const double h : hours) {
      // Counted from the first step: hours 5, 6 and 7.5 become 0, 1 and 2.5, and the axis title
      // names the start.
      overTime.xs.push_back(h - hours.front());
    }
    for (int s = 0; s < kDurationSamples; ++s) {
      // Must be the same formula as in durationCurve(), whose samples are paired with these by
      // index: sample 250 is 25 %.
      duration.xs.push_back(100.0 * s / (kDurationSamples - 1));
    }
    LoadScratch scratch;
    for (const Kept& kept : rows_) {
      // A point without magnetic statistics keeps its NaNs and its place among the curves over
      // time, but gets no duration curve.
      std::vector<double> values(loads.steps(), kNaN);
      if (kept.statistics.magnetic) {
        (void)loads.magneticSteps(kept.asked, scratch, values);
        duration.curves.push_back({pointName(kept.asked), durationCurve(values, loads.weights())});
      }
      // Moved only now, since durationCurve() above needed its own copy.
      overTime.curves.push_back({pointName(kept.asked), std::move(values)});
    }
    const std::string from = section::timeText(hours.front(), loads.dates());
    pictures::ProfilePictureOptions time = options("Magnetic field over time, " + loads.file());
    time.distanceName = "time from " + from;
    time.unit = {"h", 1};
    pictures::ProfilePictureOptions share = options("Duration curve: the share of the time each value is exceeded");
    share.distanceName = "time exceeded";
    share.unit = {"%", 1};
    return pictures::stacked({pictures::profileChart(overTime, time), pictures::profileChart(duration, share)});
  }

  // The mean, p95 and maximum over time across the profile.
  [[nodiscard]] pictures::Drawing profileDrawing() const {
    pictures::ProfileCurves curves;
    const std::pair<const char*, TimeStatistic> shown[] = {
        {"mean", TimeStatistic::Mean}, {"95th percentile", TimeStatistic::P95}, {"maximum", TimeStatistic::Max}};
    for (const auto& [name, statistic] : shown) {
      // Made in the order of `shown`, so that index c below means the same statistic in both.
      curves.curves.push_back({std::string(name) + " over time", {}});
    }
    for (const Kept& kept : rows_) {
      curves.xs.push_back(kept.asked.axis(Unit::Meters));
      for (std::size_t c = 0; c < std::size(shown); ++c) {
        // NaN keeps each curve as long as the distances when a point has no magnetic statistics.
        curves.curves[c].values.push_back(kept.statistics.magnetic ? kept.statistics.b[statisticSlot(shown[c].second)]
                                                                   : kNaN);
      }
    }
    pictures::ProfilePictureOptions o =
        options("Magnetic field over " + std::to_string(run_.loads->steps()) + " steps of " + run_.loads->file());
    // The distances stay in meters; the unit carries the factor to feet.
    o.unit = run_.unit == Unit::Feet ? pictures::LengthUnit{"ft", 1 / kMetersPerFoot} : pictures::LengthUnit{};
    if (run_.points.isPlanProfile()) {
      o.distanceName = "distance along the profile";
    }
    return pictures::profileChart(curves, o);
  }

  std::unique_ptr<RowWriter> inner_;
  const ProfileRun& run_;
  std::vector<Kept> rows_;
};

}  // namespace

std::unique_ptr<RowWriter> withTimeChart(std::unique_ptr<RowWriter> inner, const ProfileRun& run) {
  return std::make_unique<TimeChartWriter>(std::move(inner), run);
}

}  // namespace quorvel::profile
