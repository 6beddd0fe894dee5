/*
 * Keeps running maxima for a run with loads and words them as summary lines. Each row given to
 * add() may replace the kept place and value of the highest mean, 99th percentile and judged
 * statistic, separately for the magnetic and the electric field. The template text() in the header
 * reads that state afterwards and calls fieldLines() for a field once it has a mean, so a field
 * without statistics gets no lines.
 */
#include "write/time_summary.h"

#include <utility>

#include "values/number_text.h"
#include "write/output.h"

namespace quorvel::profile {

namespace {

// The statistic as the summary names it.
std::string statisticWords(std::size_t slot) {
  switch (static_cast<TimeStatistic>(slot)) {
    case TimeStatistic::Mean:
      return "mean";
    case TimeStatistic::Median:
      return "median";
    case TimeStatistic::P95:
      return "p95";
    case TimeStatistic::P99:
      return "p99";
    default:
      // The slot is cast unchecked, so every value without a case of its own gets these words.
      return "highest over time";
  }
}

}  // namespace

TimeSummary::TimeSummary(std::size_t steps, std::string file, LimitOn limitOn, std::size_t checked)
    : steps_(steps), file_(std::move(file)), limitOn_(limitOn), checked_(checked) {}

void TimeSummary::add(const PointRow& row) {
  const PointStatistics& s = row.field.statistics;
  for (const bool electric : {false, true}) {
    if (!(electric ? s.electric : s.magnetic)) {
      continue;
    }
    const auto& slots = electric ? s.e : s.b;
    Highest& h = highest_[electric ? 1 : 0];
    const auto keep = [&](std::optional<Place>& place, std::size_t slot) {
      // The comparison is strict, so of several points with equal values the first one added keeps
      // its place.
      if (!place || slots[slot] > place->value) {
        place = Place{row.asked.x, row.asked.y, row.asked.z, slots[slot]};
      }
    };
    keep(h.mean, statisticSlot(TimeStatistic::Mean));
    keep(h.p99, statisticSlot(TimeStatistic::P99));
    keep(h.checked, checked_);
  }
}

// Dereferences all three places untested: text() calls this only when the mean is set, and add()
// fills the three together.
std::string TimeSummary::fieldLines(bool electric, const Highest& h, double limit, const std::string& unit,
                                    int decimals, const std::string& placeOfMean, const std::string& placeOfP99,
                                    const std::string& placeOfChecked) const {
  const std::string field = electric ? "electric field's " : "";
  const std::string quantity = limitOn_ == LimitOn::Max ? "maximum" : "resultant";
  const auto figure = [&](double value) { return fixedOrExponent(value, decimals) + " " + unit; };
  std::string text =
      "  highest " + field + "mean " + quantity + ": " + figure(h.mean->value) + " at " + placeOfMean + "\n";
  text += "  highest " + field + "p99 " + quantity + ":  " + figure(h.p99->value) + " at " + placeOfP99 + "\n";
  // The value and the limit must share a unit; 50 against a limit of 200 reads "25% of the limit".
  text += "  checked against the " + std::string(electric ? "electric " : "") + "limit: the " +
          statisticWords(checked_) + " of the " + quantity + ", highest " + figure(h.checked->value) + " at " +
          placeOfChecked + ", " + formatted("%.4g%%", h.checked->value / limit * 100) + " of the limit\n";
  return text;
}

}  // namespace quorvel::profile
