#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "write/summary.h"

// The summary's clearance near lines in three dimensions: the runs of
// pieces it skips by their boxes give the same answer as every piece's
// distance, at points far, near and within the reach.

namespace quorvel::profile {
namespace {

// A sagged span cut into 200 pieces along x, a riser, and a piece going on
// to infinity beyond x = 300 along a diagonal.
SurfaceClearance clearanceOfASpanAndARiser() {
  SurfaceClearance c;
  c.clearanceM = 1;
  constexpr int kPieces = 200;
  const auto heightAt = [](double x) { return 20 - 8 * std::sin(std::numbers::pi * x / 300); };
  for (int k = 0; k < kPieces; ++k) {
    const double x0 = 300.0 * k / kPieces;
    const double x1 = 300.0 * (k + 1) / kPieces;
    c.pieces.push_back({{x0, 5, heightAt(x0)}, {x1, 5, heightAt(x1)}, false, false, 0.02});
  }
  c.pieces.push_back({{300, 5, 20}, {300, 5, 2}, false, false, 0.3});
  c.pieces.push_back({{300, 5, 20}, {301, 6, 20}, false, true, 0.02});
  return c;
}

TEST(SurfaceClearance, SkipsOnlyPiecesAPointIsSurelyClearOf) {
  const SurfaceClearance everyPiece = clearanceOfASpanAndARiser();
  SurfaceClearance indexed = everyPiece;
  indexed.indexPieces();
  ASSERT_GT(indexed.runs.size(), 2U);
  int near = 0;
  int far = 0;
  for (double x = -10; x <= 400; x += 2.5) {
    for (double y = -5; y <= 15; y += 0.25) {
      for (const double z : {1.0, 11.0, 11.9, 12.5, 13.01, 19.0, 20.0, 21.02}) {
        const SpacePoint p{x, y, z};
        const bool clear = everyPiece.clears(p);
        ASSERT_EQ(indexed.clears(p), clear) << x << ", " << y << ", " << z;
        ++(clear ? far : near);
      }
    }
  }
  // Both answers come up, the near ones along the span, the riser and the
  // line going on.
  EXPECT_GT(near, 100);
  EXPECT_GT(far, 1000);
  EXPECT_FALSE(indexed.clears(SpacePoint{150, 5.5, 12}));
  EXPECT_FALSE(indexed.clears(SpacePoint{1300, 1006, 20.5}));
  EXPECT_TRUE(indexed.clears(SpacePoint{1300, 1000, 20.5}));
}

}  // namespace
}  // namespace quorvel::profile
