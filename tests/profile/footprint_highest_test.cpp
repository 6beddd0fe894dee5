#include "points/footprint_highest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace quorvel {
namespace {

// A field with its peak where no grid point is: 100 / (1 + r^2) about (c, d).
double fieldAt(PlanPoint p, PlanPoint peak) {
  const double dx = p.xM - peak.xM;
  const double dy = p.yM - peak.yM;
  return 100 / (1 + dx * dx + dy * dy);
}

// Whether p is inside, by the angle the edges turn through seen from it.
bool insideByWinding(const std::vector<PlanPoint>& corners, PlanPoint p) {
  double angle = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const PlanPoint a = corners[i];
    const PlanPoint b = corners[(i + 1) % corners.size()];
    angle += std::atan2((a.xM - p.xM) * (b.yM - p.yM) - (a.yM - p.yM) * (b.xM - p.xM),
                        (a.xM - p.xM) * (b.xM - p.xM) + (a.yM - p.yM) * (b.yM - p.yM));
  }
  return std::abs(angle) > std::numbers::pi;
}

TEST(FootprintHighest, FindsTheHighestPointWithinEachFootprintAsABruteForceDoes) {
  const std::vector<Footprint> footprints{
      {"L", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, 2},  // concave
      {"triangle", {{20, -5}, {30, -5}, {25, 5}}, 8},
      {"far", {{100, 100}, {101, 100}, {101, 101}}, 11},  // away from every point
  };
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> coordinate(-10, 40);
  for (int trial = 0; trial < 20; ++trial) {
    const PlanPoint source{coordinate(random), coordinate(random)};
    FootprintHighest highest(footprints);
    std::vector<FootprintPeak> brute(footprints.size());
    for (int n = 0; n < 3000; ++n) {
      const PlanPoint p{coordinate(random), coordinate(random)};
      const double value = fieldAt(p, source);
      highest.add(p, value);
      for (std::size_t k = 0; k < footprints.size(); ++k) {
        if (insideByWinding(footprints[k].corners, p)) {
          if (brute[k].points == 0 || value > brute[k].value) {
            brute[k].value = value;
            brute[k].at = p;
          }
          ++brute[k].points;
        }
      }
    }
    ASSERT_EQ(highest.peaks().size(), footprints.size());
    for (std::size_t k = 0; k < footprints.size(); ++k) {
      const FootprintPeak& peak = highest.peaks()[k];
      EXPECT_EQ(peak.points, brute[k].points) << k;
      EXPECT_EQ(peak.value, brute[k].value) << k;
      EXPECT_EQ(peak.at.xM, brute[k].at.xM) << k;
      EXPECT_EQ(peak.at.yM, brute[k].at.yM) << k;
    }
    EXPECT_GT(highest.peaks()[0].points, 0U);
    EXPECT_FALSE(highest.peaks()[2].any());
  }
}

// A footprint between the grid's points is judged on its edges: a 0.5 m
// square on a 2 m grid holds no grid point but its edge samples.
TEST(FootprintHighest, JudgesANarrowFootprintOnItsEdgesAndCountsPointsWithoutAValue) {
  const std::vector<Footprint> footprints{{"shed", {{1.2, 1.2}, {1.7, 1.2}, {1.7, 1.7}, {1.2, 1.7}}, 2}};
  FootprintHighest highest(footprints);
  for (double x = 0; x <= 4; x += 2) {
    for (double y = 0; y <= 4; y += 2) {
      highest.add({x, y}, fieldAt({x, y}, {1.5, 1.5}));
    }
  }
  EXPECT_FALSE(highest.peaks()[0].any());
  const std::vector<PlanPoint> edge = footprintEdgePoints(footprints, 0.2);
  ASSERT_EQ(edge.size(), 12U);  // three pieces on each edge
  for (const PlanPoint& p : edge) {
    highest.add(p, fieldAt(p, {1.5, 1.2}));
  }
  highest.add({1.5, 1.5}, std::nan(""));
  const FootprintPeak& peak = highest.peaks()[0];
  EXPECT_EQ(peak.points, 12U);
  EXPECT_EQ(peak.withoutValue, 1U);
  // The edge samples nearest to (1.5, 1.2): 1.2 + 0.5 * 2/3 is 0.0333 from it.
  EXPECT_NEAR(peak.at.xM, 1.2 + 0.5 * 2 / 3.0, 1e-12);
  EXPECT_EQ(peak.at.yM, 1.2);
  EXPECT_DOUBLE_EQ(peak.value, fieldAt(peak.at, {1.5, 1.2}));
}

}  // namespace
}  // namespace quorvel
