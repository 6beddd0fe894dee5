/*
 * Tests contour tracing on grids whose contours are known from geometry or can be worked out by
 * hand. A test fills a ValueGrid, through gridOf or point by point, and traces it with isoLines or
 * regionAtOrAbove. Sampled curves are compared by distance or signedArea within a tolerance, small
 * grids point by point after rounded. Two conventions run through the expected values: a value
 * equal to the level counts as inside, and lines run with the inside on their left. The last test
 * checks that a reused ContourTracer gives the same results as the free functions.
 */
#include "pictures/contour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace quorvel::pictures {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

ValueGrid gridOf(double x0, double x1, double y0, double y1, double step,
                 const std::function<double(double, double)>& value) {
  ValueGrid grid(evenlySpaced(x0, x1, step), evenlySpaced(y0, y1, step));
  for (std::size_t j = 0; j < grid.rows(); ++j) {
    for (std::size_t i = 0; i < grid.columns(); ++i) {
      // The first index is the column, along x, and the second the row, along y; swapping them
      // would transpose each field that is not symmetric.
      grid.at(i, j) = value(grid.xs()[i], grid.ys()[j]);
    }
  }
  return grid;
}

// Rounds away the last bits of the interpolation, for exact comparisons.
std::vector<Polyline> rounded(std::vector<Polyline> lines) {
  for (Polyline& line : lines) {
    for (Point& p : line.points) {
      p = {std::round(p.x * 1e9) / 1e9, std::round(p.y * 1e9) / 1e9};
    }
  }
  return lines;
}

Polyline open(std::vector<Point> points) { return {std::move(points), false}; }
Polyline closed(std::vector<Point> points) { return {std::move(points), true}; }

// The signed area of the polygons: counter-clockwise outlines count up and
// clockwise holes down, so this is the area an even-odd fill covers.
double signedArea(const std::vector<Polyline>& polygons) {
  double area = 0;
  for (const Polyline& polygon : polygons) {
    const std::vector<Point>& p = polygon.points;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const Point& a = p[k];
      const Point& b = p[(k + 1) % p.size()];
      // Each edge adds twice the area of its triangle with the origin, hence the halving at the
      // end. The modulo joins the last point to the first, whatever the polygon's closed flag
      // says.
      area += a.x * b.y - b.x * a.y;
    }
  }
  return area / 2;
}

// The field of one conductor carrying I amperes, 2I/r mG at r meters.
struct CircleCase {
  std::string name;
  double level;
};

class SingleConductorContour : public ::testing::TestWithParam<CircleCase> {};

TEST_P(SingleConductorContour, LiesOnTheCircleOfRadiusTwoIOverL) {
  constexpr double kAmps = 100;
  constexpr double kStep = 0.1;
  const Point conductor{1.5, 8};
  const ValueGrid grid = gridOf(-10, 10, 0, 16, kStep, [&](double x, double y) {
    return 2 * kAmps / std::hypot(x - conductor.x, y - conductor.y);
  });
  // Solves 2I/r = level for r: at level 50 the radius is 200 / 50 = 4 m.
  const double radius = 2 * kAmps / GetParam().level;
  const std::vector<Polyline> lines = isoLines(grid, GetParam().level);
  ASSERT_THAT(lines, ::testing::Not(IsEmpty()));
  std::size_t points = 0;
  bool allClosed = true;
  for (const Polyline& line : lines) {
    allClosed = allClosed && line.closed;
    for (const Point& p : line.points) {
      // Interpolating linearly along cell sides is inexact for a 1/r field, so a point may miss
      // the circle by up to one grid step.
      EXPECT_NEAR(std::hypot(p.x - conductor.x, p.y - conductor.y), radius, kStep);
      ++points;
    }
  }
  // A circle inside the grid is gone all the way round: it crosses more
  // than one cell side per two grid steps of its length.
  if (allClosed) {
    // The distance check alone would pass a short arc marked closed. The length 2 pi r over two
    // steps gives pi r / step: about 126 points for a radius of 4 m.
    EXPECT_GT(static_cast<double>(points), std::numbers::pi * radius / kStep);
  }
}

// Level 20 gives a radius of 10 m around (1.5, 8), which passes the right, top and bottom edges of
// the grid, so its lines are open and the point count is not checked.
INSTANTIATE_TEST_SUITE_P(Levels, SingleConductorContour,
                         ::testing::Values(CircleCase{"Radius10LeavesTheGrid", 20}, CircleCase{"Radius4", 50},
                                           CircleCase{"Radius2", 100}, CircleCase{"RadiusHalfAMeter", 400}),
                         [](const auto& info) { return info.param.name; });

TEST(Contour, ACircleInsideTheGridIsOneClosedLoopAroundItsCentreCounterClockwise) {
  const ValueGrid grid = gridOf(-5, 5, -5, 5, 0.05, [](double x, double y) { return 200 / std::hypot(x, y); });
  const std::vector<Polyline> lines = isoLines(grid, 100);
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_TRUE(lines[0].closed);
  // The radius is 200 / 100 = 2, so the area is 4 pi. Its positive sign is what proves the
  // counter-clockwise direction.
  EXPECT_NEAR(signedArea(lines), std::numbers::pi * 4, 0.05);
}

TEST(Contour, ASaddleJoinsTheInsideCornersWhenTheCentreIsInside) {
  ValueGrid grid({0, 1}, {0, 1});
  // Only two opposite corners are set; the expected points rely on the other two being 0. At level
  // 0.6 a side is crossed 0.4 away from a corner of value 1.
  grid.at(0, 0) = 1;
  grid.at(1, 1) = 1;
  // Centre 0.5 is at the level: the outside corners are cut off.
  EXPECT_THAT(rounded(isoLines(grid, 0.5)),
              UnorderedElementsAre(open({{0.5, 0}, {1, 0.5}}), open({{0.5, 1}, {0, 0.5}})));
  // Centre 0.5 is below 0.6: the inside corners are cut off.
  EXPECT_THAT(rounded(isoLines(grid, 0.6)),
              UnorderedElementsAre(open({{0.4, 0}, {0, 0.4}}), open({{0.6, 1}, {1, 0.6}})));
}

TEST(Contour, TheOtherSaddleTurnsTheSameWay) {
  ValueGrid grid({0, 1}, {0, 1});
  grid.at(1, 0) = 1;
  grid.at(0, 1) = 1;
  // Point order within a line is compared too, so this fixes the direction; only the order of the
  // lines is left free.
  EXPECT_THAT(rounded(isoLines(grid, 0.5)),
              UnorderedElementsAre(open({{0, 0.5}, {0.5, 0}}), open({{1, 0.5}, {0.5, 1}})));
  EXPECT_THAT(rounded(isoLines(grid, 0.6)),
              UnorderedElementsAre(open({{1, 0.4}, {0.6, 0}}), open({{0, 0.6}, {0.4, 1}})));
}

TEST(Contour, ALineLeavingThroughTheEdgeIsClosedAlongIt) {
  ValueGrid grid({0, 1, 2}, {0, 1, 2});
  grid.at(2, 2) = 1;
  EXPECT_THAT(rounded(isoLines(grid, 0.5)), ElementsAre(open({{1.5, 2}, {2, 1.5}})));
  // The region keeps the line's points and adds the grid corner (2, 2), which closes it along the
  // edge.
  EXPECT_THAT(rounded(regionAtOrAbove(grid, 0.5)), ElementsAre(closed({{1.5, 2}, {2, 1.5}, {2, 2}})));
}

TEST(Contour, ALevelOutsideTheDataDrawsNoLine) {
  const ValueGrid grid = gridOf(0, 4, 0, 4, 0.5, [](double x, double y) { return 1 + x + y; });
  EXPECT_THAT(isoLines(grid, 0.5), IsEmpty());
  EXPECT_THAT(isoLines(grid, 9.5), IsEmpty());
  EXPECT_THAT(regionAtOrAbove(grid, 9.5), IsEmpty());
  // The values run from 1 to 9, so level 0.5 has no line, yet its region is the whole grid,
  // outlined by the four corners without the edge points between them.
  EXPECT_THAT(rounded(regionAtOrAbove(grid, 0.5)), ElementsAre(closed({{0, 0}, {4, 0}, {4, 4}, {0, 4}})));
}

TEST(Contour, ALevelEqualToGridValuesPassesThroughThemOnce) {
  const ValueGrid column = gridOf(0, 4, 0, 4, 1, [](double x, double) { return x; });
  // The column x = 2 is itself inside, so the crossing from x = 1 falls exactly on it. The line
  // runs downward to keep the higher values on its left.
  EXPECT_THAT(rounded(isoLines(column, 2)), ElementsAre(open({{2, 4}, {2, 3}, {2, 2}, {2, 1}, {2, 0}})));
  const ValueGrid diagonal = gridOf(0, 4, 0, 4, 1, [](double x, double y) { return x + y; });
  EXPECT_THAT(rounded(isoLines(diagonal, 4)), ElementsAre(open({{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}})));
  // The region x + y >= 4 is half of the 4 by 4 square.
  EXPECT_NEAR(signedArea(regionAtOrAbove(diagonal, 4)), 8, 1e-12);
}

TEST(Contour, NaNPointsAreBelowEveryLevel) {
  ValueGrid grid({0, 1, 2}, {0, 1, 2});
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t i = 0; i < 3; ++i) {
      grid.at(i, j) = 5;
    }
  }
  grid.at(1, 1) = std::nan("");
  // No crossing can be interpolated towards NaN, so the expected points lie halfway along the
  // sides. The loop runs clockwise, as the outline of a hole.
  EXPECT_THAT(rounded(isoLines(grid, 1)), ElementsAre(closed({{1, 0.5}, {0.5, 1}, {1, 1.5}, {1.5, 1}})));
}

struct RegionCase {
  std::string name;
  std::function<double(double, double)> value;
  double level;
  double area;
  double tolerance;
};

class RegionArea : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionArea, MatchesTheShapeAtOrAboveTheLevel) {
  const RegionCase& c = GetParam();
  const ValueGrid grid = gridOf(0, 4, 0, 4, 0.05, c.value);
  // Linear fields are interpolated exactly up to rounding and take a tolerance of 1e-9; the curved
  // ones need 0.01.
  EXPECT_NEAR(signedArea(regionAtOrAbove(grid, c.level)), c.area, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RegionArea,
    ::testing::Values(RegionCase{"BandAcrossTheGrid", [](double x, double) { return x; }, 2.5, 1.5 * 4, 1e-9},
                      RegionCase{"CornerTriangle", [](double x, double y) { return x + y; }, 6, 2, 1e-9},
                      RegionCase{"WholeGrid", [](double x, double y) { return x + y; }, -1, 16, 1e-9},
                      RegionCase{"RingWithAHole", [](double x, double y) { return std::hypot(x - 2, y - 2); }, 1,
                                 16 - std::numbers::pi, 0.01},
                      RegionCase{"TwoPeaksTouchingTheEdge",
                                 [](double x, double y) {
                                   // Each peak lies on a side edge, so level 1 leaves two half
                                   // discs of radius 1, together pi in area.
                                   return std::max(1 / std::hypot(x, y - 2), 1 / std::hypot(x - 4, y - 2));
                                 },
                                 1, std::numbers::pi, 0.01}),
    [](const auto& info) { return info.param.name; });

// One tracer traces level after level of a grid, in any order and again,
// each as a tracer of its own would: a level leaves nothing behind for the
// next.
TEST(ContourTracer, TracesEveryLevelAsAFreshTracerWould) {
  const ValueGrid grid = gridOf(-2, 4, -1, 5, 0.05, [](double x, double y) {
    return std::max(1 / std::hypot(x, y - 2), 1 / std::hypot(x - 2.5, y - 1)) + 0.1 * x;
  });
  ContourTracer tracer(grid);
  // Levels 0.5 and 1.0 come back after others, and -5 lies below the whole field, so its region
  // covers the grid without a line.
  for (double level : {1.0, 0.5, 2.0, 0.5, 7.0, -5.0, 1.0, 0.8}) {
    SCOPED_TRACE(level);
    const std::vector<Polyline> lines = tracer.isoLines(level);
    EXPECT_EQ(lines, isoLines(grid, level));
    EXPECT_EQ(tracer.regionAtOrAbove(level), regionAtOrAbove(grid, level));
    // Traced again after the region, to show that regionAtOrAbove does not disturb a later
    // isoLines.
    EXPECT_EQ(tracer.isoLines(level), lines);
  }
  // Keeps the comparisons above from passing merely because both sides are empty.
  EXPECT_FALSE(tracer.isoLines(1.0).empty());
}

}  // namespace
}  // namespace quorvel::pictures
