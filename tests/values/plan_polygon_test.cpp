#include "values/plan_polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace quorvel {
namespace {

// An L: a 10 m square with its upper right 6 m quarter cut out (concave at
// (4, 4)).
const std::vector<PlanPoint> kEll{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};

struct WithinCase {
  PlanPoint point;
  bool within;
};

TEST(PlanPolygon, TellsPointsWithinAConcavePolygonAndOnItsEdges) {
  const std::vector<WithinCase> cases{
      {{1, 1}, true},      {{9, 3}, true},      {{2, 9}, true},     {{7, 7}, false},  // the cut-out quarter
      {{4, 4}, true},                                                                 // the inner corner
      {{0, 5}, true},      {{5, 0}, true},      {{10, 2}, true},    {{7, 4}, true},   // on edges
      {{4, 7}, true},      {{0, 0}, true},      {{10, 10}, false},  {{-0.001, 5}, false},
      {{5, 4.001}, false}, {{4.001, 5}, false}, {{3.999, 5}, true}, {{11, 4}, false},  // on the line of an edge
      {{-1, 0}, false},    {{5, -1e-6}, false},
  };
  for (const WithinCase& c : cases) {
    EXPECT_EQ(isWithinPolygon(kEll, c.point), c.within) << c.point.xM << ", " << c.point.yM;
  }
}

// The angle the polygon's edges turn through as seen from p, in turns: one
// inside, zero outside.
double windingNumber(const std::vector<PlanPoint>& corners, PlanPoint p) {
  double angle = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const PlanPoint a = corners[i];
    const PlanPoint b = corners[(i + 1) % corners.size()];
    angle += std::atan2((a.xM - p.xM) * (b.yM - p.yM) - (a.yM - p.yM) * (b.xM - p.xM),
                        (a.xM - p.xM) * (b.xM - p.xM) + (a.yM - p.yM) * (b.yM - p.yM));
  }
  return angle / (2 * std::numbers::pi);
}

TEST(PlanPolygon, AgreesWithTheWindingNumberAtRandomPoints) {
  // A star of seven points, concave at every inner corner.
  std::vector<PlanPoint> star;
  for (int k = 0; k < 14; ++k) {
    const double r = k % 2 == 0 ? 20 : 7;
    const double a = k * std::numbers::pi / 7;
    star.push_back({3 + r * std::cos(a), -2 + r * std::sin(a)});
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> coordinate(-25, 25);
  int inside = 0;
  for (int n = 0; n < 20000; ++n) {
    const PlanPoint p{coordinate(random), coordinate(random)};
    const bool expected = std::abs(windingNumber(star, p)) > 0.5;
    ASSERT_EQ(isWithinPolygon(star, p), expected) << p.xM << ", " << p.yM;
    inside += expected ? 1 : 0;
  }
  EXPECT_GT(inside, 1000);  // the random points reached the star
}

TEST(PlanPolygon, SamplesEveryEdgeNoFartherApartThanAsked) {
  const std::vector<PlanPoint> samples = edgeSamples(kEll, 1.5);
  // Edges of 10, 4, 6, 6, 4, 10 m: 7, 3, 4, 4, 3, 7 pieces.
  ASSERT_EQ(samples.size(), 28U);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const PlanPoint a = samples[k];
    const PlanPoint b = samples[(k + 1) % samples.size()];
    EXPECT_LE(std::hypot(b.xM - a.xM, b.yM - a.yM), 1.5 + 1e-12) << k;
    EXPECT_TRUE(isWithinPolygon(kEll, a)) << k;
  }
  for (const PlanPoint& corner : kEll) {
    bool found = false;
    for (const PlanPoint& s : samples) {
      found = found || (s.xM == corner.xM && s.yM == corner.yM);
    }
    EXPECT_TRUE(found) << corner.xM << ", " << corner.yM;
  }
}

struct CrossingCase {
  std::vector<PlanPoint> corners;
  bool crosses;
};

TEST(PlanPolygon, FindsEdgesThatCross) {
  const std::vector<CrossingCase> cases{
      {kEll, false},
      {{{0, 0}, {1, 0}, {0, 1}}, false},
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},           // a bow tie
      {{{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, true},   // a corner on another edge
      {{{0, 0}, {10, 0}, {5, 0}, {5, 5}}, true},              // folds back along an edge
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, false},  // a corner on a straight side
      {{{0, 0}, {4, 0}, {4, 4}, {2, -1}, {0, 4}}, true},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(crossingEdges(cases[k].corners).has_value(), cases[k].crosses) << k;
  }
}

TEST(PlanPolygon, MeasuresItsArea) {
  EXPECT_DOUBLE_EQ(polygonArea(kEll), 64);
  EXPECT_DOUBLE_EQ(polygonArea(std::vector<PlanPoint>{{0, 0}, {1, 1}, {3, 3}}), 0);
}

}  // namespace
}  // namespace quorvel
