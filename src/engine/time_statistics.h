#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The statistics over time of a quantity that takes one value per time
// step, each step weighing by its length: the time-weighted mean, the
// fraction of the time above given levels, the maximum and its step, and
// percentiles.
//
// A percentile p is read off the values in ascending order, each placed at
// the middle of its share of the time, the first one's middle at 0 and the
// last one's at 1:
//
//   position(k) = (C(k) - w(k)/2 - w(first)/2) / (W - w(first)/2 - w(last)/2)
//
// with C(k) the weight of the values up to and including the k-th, and W
// the whole; between two neighbouring positions the value is the straight
// line between theirs. With equal steps position(k) = k / (n - 1), the
// linear interpolation between the closest ranks that spreadsheets'
// PERCENTILE.INC gives. Values of one size are ordered by weight, so that
// the order, and with it every percentile, is one.
//
// Percentiles are found by selection (a quickselect that follows the
// weights), in time linear in the number of steps, in a buffer the caller
// keeps: nothing is sorted and nothing is allocated per call.

namespace quorvel {

struct WeightedValue {
  double value = 0;
  double weight = 0;
};

struct TimeStatistics {
  double mean = 0;
  double median = 0;
  double p95 = 0;
  double p99 = 0;
  double max = 0;
  std::size_t maxStep = 0;  // the first step at the maximum
  // The fraction of the time above each level asked for, in its order.
  std::vector<double> above;
};

// The p-th fraction (0 to 1) of the values, as above. The buffer is
// reordered; it must not be empty and its weights must be above 0.
[[nodiscard]] double weightedPercentile(std::span<WeightedValue> steps, double fraction);

// Every statistic of the values (one per step, in time order). The buffer
// is reordered. `levels` are the levels whose time above is asked for.
void timeStatistics(std::span<WeightedValue> steps, std::span<const double> levels, TimeStatistics& out);

}  // namespace quorvel
