#include "engine/time_statistics.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvel {

namespace {

// Values of one size are ordered by weight: one order for every buffer.
bool before(const WeightedValue& a, const WeightedValue& b) {
  return a.value < b.value || (a.value == b.value && a.weight < b.weight);
}

bool same(const WeightedValue& a, const WeightedValue& b) { return a.value == b.value && a.weight == b.weight; }

// The middle of a value's share of the time, in the units of the weights.
struct Placed {
  double value = 0;
  double middle = 0;
  bool found = false;
};

// The median of three elements, as the pivot.
WeightedValue pivotOf(std::span<const WeightedValue> range) {
  const WeightedValue& a = range.front();
  const WeightedValue& b = range[range.size() / 2];
  const WeightedValue& c = range.back();
  if (before(a, b)) {
    return before(b, c) ? b : (before(a, c) ? c : a);
  }
  return before(a, c) ? a : (before(b, c) ? c : b);
}

double weightOf(std::span<const WeightedValue> range) {
  double sum = 0;
  for (const WeightedValue& s : range) {
    sum += s.weight;
  }
  return sum;
}

}  // namespace

double weightedPercentile(std::span<WeightedValue> steps, double fraction) {
  // The first and the last in order give the scale's two ends.
  const auto [first, last] = std::minmax_element(steps.begin(), steps.end(), before);
  const double whole = weightOf(steps);
  const double low = first->weight / 2;
  const double span = whole - low - last->weight / 2;
  if (!(span > 0)) {
    return first->value;  // a single step, or every value one
  }
  const double target = low + fraction * span;
  // Each round splits the range around a pivot into the values before it,
  // those equal to it and those after, and keeps the side where the value
  // whose middle is the last at or below the target lies, and the next.
  Placed below;
  Placed above;
  std::span<WeightedValue> range = steps;
  double base = 0;  // the weight of every value before the range
  while (!range.empty()) {
    const WeightedValue pivot = pivotOf(range);
    const auto lessEnd =
        std::partition(range.begin(), range.end(), [&](const WeightedValue& s) { return before(s, pivot); });
    const auto equalEnd = std::partition(lessEnd, range.end(), [&](const WeightedValue& s) { return same(s, pivot); });
    const auto lessCount = static_cast<std::size_t>(lessEnd - range.begin());
    const auto equalCount = static_cast<std::size_t>(equalEnd - lessEnd);
    const double lessWeight = weightOf(range.first(lessCount));
    const double firstMiddle = base + lessWeight + pivot.weight / 2;
    const double lastMiddle = firstMiddle + pivot.weight * static_cast<double>(equalCount - 1);
    if (target < firstMiddle) {
      above = {pivot.value, firstMiddle, true};
      range = range.first(lessCount);
    } else if (target >= lastMiddle) {
      below = {pivot.value, lastMiddle, true};
      base += lessWeight + pivot.weight * static_cast<double>(equalCount);
      range = range.subspan(lessCount + equalCount);
    } else {
      return pivot.value;  // between two values of one size
    }
  }
  if (!above.found || above.middle == below.middle) {
    return below.value;
  }
  const double t = (target - below.middle) / (above.middle - below.middle);
  return below.value + t * (above.value - below.value);
}

namespace {

bool lowerValue(const WeightedValue& a, const WeightedValue& b) { return a.value < b.value; }

// The percentiles of steps of one length, at ascending fractions: the
// value at rank (n - 1) p, or the straight line between the ranks either
// side. Each selection works on what lies above the one before.
void equalStepPercentiles(std::span<WeightedValue> steps, std::span<const double> fractions,
                          std::span<double> percentiles) {
  const std::size_t last = steps.size() - 1;
  auto from = steps.begin();
  for (std::size_t k = 0; k < fractions.size(); ++k) {
    const double rank = fractions[k] * static_cast<double>(last);
    const auto below = static_cast<std::size_t>(rank);
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(below);
    std::nth_element(from, at, steps.end(), lowerValue);
    double value = at->value;
    if (below < last && rank > static_cast<double>(below)) {
      const double next = std::min_element(at + 1, steps.end(), lowerValue)->value;
      value += (rank - static_cast<double>(below)) * (next - value);
    }
    percentiles[k] = value;
    from = at;
  }
}

}  // namespace

void timeStatistics(std::span<WeightedValue> steps, std::span<const double> levels, TimeStatistics& out) {
  bool equal = true;
  double whole = 0;
  double weighted = 0;
  out.max = steps.front().value;
  out.maxStep = 0;
  out.above.assign(levels.size(), 0);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const WeightedValue& s = steps[i];
    whole += s.weight;
    weighted += s.weight * s.value;
    equal = equal && s.weight == steps.front().weight;
    if (s.value > out.max) {
      out.max = s.value;
      out.maxStep = i;
    }
    for (std::size_t k = 0; k < levels.size(); ++k) {
      if (s.value > levels[k]) {
        out.above[k] += s.weight;
      }
    }
  }
  out.mean = weighted / whole;
  for (double& fraction : out.above) {
    fraction /= whole;
  }
  if (equal) {
    static constexpr std::array<double, 3> kFractions{0.5, 0.95, 0.99};
    std::array<double, 3> percentiles{};
    equalStepPercentiles(steps, kFractions, percentiles);
    out.median = percentiles[0];
    out.p95 = percentiles[1];
    out.p99 = percentiles[2];
    return;
  }
  out.median = weightedPercentile(steps, 0.5);
  out.p95 = weightedPercentile(steps, 0.95);
  out.p99 = weightedPercentile(steps, 0.99);
}

}  // namespace quorvel
