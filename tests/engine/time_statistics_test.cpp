#include "engine/time_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

// The statistics over time: percentiles of equal steps as spreadsheets'
// PERCENTILE.INC gives them, at and between the ranks; uneven steps
// weighing by their length, against a sort of every step.

namespace {

using quorvel::timeStatistics;
using quorvel::TimeStatistics;
using quorvel::weightedPercentile;
using quorvel::WeightedValue;

std::vector<WeightedValue> equalSteps(const std::vector<double>& values) {
  std::vector<WeightedValue> steps;
  for (const double v : values) {
    steps.push_back({v, 1});
  }
  return steps;
}

struct PercentileCase {
  std::vector<double> values;  // in time order
  double fraction;
  double expected;  // as a spreadsheet's PERCENTILE.INC gives it
};

class EqualSteps : public ::testing::TestWithParam<PercentileCase> {};

TEST_P(EqualSteps, GiveTheSpreadsheetsPercentile) {
  std::vector<WeightedValue> steps = equalSteps(GetParam().values);
  EXPECT_NEAR(weightedPercentile(steps, GetParam().fraction), GetParam().expected, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Ranks, EqualSteps,
                         ::testing::Values(
                             // Between ranks: rank (n - 1) p = 1.6 of 15, 20, 35, 40, 50.
                             PercentileCase{{50, 15, 40, 20, 35}, 0.4, 29},
                             PercentileCase{{15, 20, 35, 40, 50}, 0.95, 48}, PercentileCase{{1, 2, 3, 4}, 0.5, 2.5},
                             // At a rank exactly: 0.25 of five values is the second.
                             PercentileCase{{40, 15, 35, 20, 50}, 0.25, 20},
                             PercentileCase{{40, 15, 35, 20, 50}, 0.75, 40},
                             // The ends are the lowest and the highest.
                             PercentileCase{{3, 1, 2}, 0.0, 1}, PercentileCase{{3, 1, 2}, 1.0, 3},
                             // One value, and values of one size among others.
                             PercentileCase{{7}, 0.99, 7}, PercentileCase{{5, 5, 5, 9}, 0.5, 5},
                             PercentileCase{{5, 5, 5, 9}, 0.9, 7.8},
                             // 0.99 of 101 values is the 100th: ranks 0..100.
                             PercentileCase{[] {
                                              std::vector<double> v(101);
                                              std::iota(v.rbegin(), v.rend(), 0.0);
                                              return v;
                                            }(),
                                            0.99, 99}));

// Uneven steps, worked out by hand: each value at the middle of its time.
TEST(UnevenSteps, PlaceEachValueAtTheMiddleOfItsTime) {
  // Middles 1, 2.5, 3.5 of 4 hours; scale from 1 to 3.5: positions 0, 0.6, 1.
  std::vector<WeightedValue> steps{{10, 2}, {20, 1}, {30, 1}};
  EXPECT_NEAR(weightedPercentile(steps, 0.5), 10 + 10 * (1.25 / 1.5), 1e-12);
  EXPECT_NEAR(weightedPercentile(steps, 0.6), 20, 1e-12);
  TimeStatistics s;
  const std::vector<double> levels{15, 30};
  timeStatistics(steps, levels, s);
  EXPECT_DOUBLE_EQ(s.mean, (20 + 20 + 30) / 4.0);
  EXPECT_DOUBLE_EQ(s.max, 30);
  ASSERT_EQ(s.above.size(), 2U);
  EXPECT_DOUBLE_EQ(s.above[0], 0.5);  // 20 and 30: two of four hours
  EXPECT_DOUBLE_EQ(s.above[1], 0.0);  // above, not at
}

TEST(UnevenSteps, TheMaximumKeepsItsFirstStep) {
  std::vector<WeightedValue> steps{{1, 1}, {9, 1}, {4, 1}, {9, 1}};
  TimeStatistics s;
  timeStatistics(steps, {}, s);
  EXPECT_EQ(s.maxStep, 1U);
}

// The same scale worked out by sorting every step.
double sortedPercentile(std::vector<WeightedValue> steps, double p) {
  std::sort(steps.begin(), steps.end(), [](const WeightedValue& a, const WeightedValue& b) {
    return a.value < b.value || (a.value == b.value && a.weight < b.weight);
  });
  double whole = 0;
  for (const WeightedValue& s : steps) {
    whole += s.weight;
  }
  const double low = steps.front().weight / 2;
  const double span = whole - low - steps.back().weight / 2;
  std::vector<double> position;
  double before = 0;
  for (const WeightedValue& s : steps) {
    position.push_back((before + s.weight / 2 - low) / span);
    before += s.weight;
  }
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    if (p <= position[k + 1]) {
      const double t = (p - position[k]) / (position[k + 1] - position[k]);
      return steps[k].value + t * (steps[k + 1].value - steps[k].value);
    }
  }
  return steps.back().value;
}

TEST(UnevenSteps, SelectionAgreesWithSortingEveryStep) {
  std::mt19937_64 random(35);
  std::uniform_real_distribution<double> value(0, 100);
  std::uniform_int_distribution<int> length(1, 4);
  for (const std::size_t n : {2U, 3U, 17U, 1000U}) {
    std::vector<WeightedValue> steps;
    for (std::size_t i = 0; i < n; ++i) {
      // Some values repeat, as loads at a cap do.
      const double v = i % 5 == 0 ? 50.0 : std::round(value(random));
      steps.push_back({v, 0.25 * length(random)});
    }
    for (const double p : {0.0, 0.01, 0.5, 0.95, 0.99, 1.0}) {
      std::vector<WeightedValue> buffer = steps;
      EXPECT_NEAR(weightedPercentile(buffer, p), sortedPercentile(steps, p), 1e-9) << n << " " << p;
    }
  }
}

// Steps of one length take a quicker road: the same figures.
TEST(EqualStepsStatistics, AgreeWithTheWeightedSelection) {
  std::mt19937_64 random(8760);
  std::uniform_real_distribution<double> value(0, 100);
  for (const std::size_t n : {1U, 2U, 5U, 101U, 8760U}) {
    std::vector<WeightedValue> steps;
    for (std::size_t i = 0; i < n; ++i) {
      steps.push_back({i % 7 == 0 ? 42.0 : value(random), 0.25});
    }
    std::vector<WeightedValue> buffer = steps;
    TimeStatistics s;
    timeStatistics(buffer, {}, s);
    const std::pair<double, double> percentiles[] = {{0.5, s.median}, {0.95, s.p95}, {0.99, s.p99}};
    for (const auto& [p, got] : percentiles) {
      std::vector<WeightedValue> again = steps;
      EXPECT_NEAR(got, sortedPercentile(steps, p), 1e-9) << n << " " << p;
      EXPECT_NEAR(got, weightedPercentile(again, p), 1e-9) << n << " " << p;
    }
  }
}

}  // namespace
