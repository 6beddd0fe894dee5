#include "write/plan_features.h"

#include <gtest/gtest.h>

#include <vector>

#include "section/tower_file.h"

namespace quorvel::profile {
namespace {

SpaceConductor conductorThrough(std::vector<SpacePoint> path, const char* name, double amps) {
  SpaceConductor c;
  c.path = std::move(path);
  c.sagM.assign(c.path.size() - 1, 0);
  c.wire.name = name;
  c.wire.amps = amps;
  return c;
}

TEST(PlanFeatures, DrawsThePathsTowersAndFootprintsAndNamesTheWires) {
  // Line L1's two conductors 6 m either side of towers at (0, 0), (0, 300)
  // and (200, 500); a bus drawn point by point, carrying nothing.
  const std::vector<SpaceConductor> conductors{
      conductorThrough({{-6, 0, 20}, {-6, 300, 20}, {196, 504, 20}}, "L1/A", 500),
      conductorThrough({{6, 0, 20}, {6, 300, 20}, {204, 496, 20}}, "L1/B", 500),
      conductorThrough({{200, 500, 8}, {260, 500, 8}}, "bus", 0),
  };
  const TowerLineOf lines{"L1", "L1", std::nullopt};
  const std::vector<TowerPlace> towers{{"L1", 1, {0, 0}}, {"L1", 2, {0, 300}}, {"L1", 3.5, {200, 500}}};
  const std::vector<Footprint> footprints{{"house", {{10, 10}, {20, 10}, {20, 20}}, 2}};
  const pictures::PlanFeatures features = planFeaturesOf(conductors, lines, towers, footprints);
  const std::vector<pictures::PlanTower> expected{{{0, 0}, "L1 T1"}, {{0, 300}, "L1 T2"}, {{200, 500}, "L1 T3.5"}};
  ASSERT_EQ(features.towers.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(features.towers[k].name, expected[k].name);
    EXPECT_EQ(features.towers[k].at, expected[k].at) << k;
  }
  ASSERT_EQ(features.paths.size(), 3U);
  EXPECT_EQ(features.paths[0].label, "");
  EXPECT_EQ(features.paths[1].points[2], (pictures::Point{204, 496}));
  EXPECT_TRUE(features.paths[1].carries);
  EXPECT_EQ(features.paths[2].label, "bus");
  EXPECT_FALSE(features.paths[2].carries);
  ASSERT_EQ(features.footprints.size(), 1U);
  EXPECT_EQ(features.footprints[0].name, "house");
  EXPECT_EQ(features.footprints[0].corners[2], (pictures::Point{20, 20}));
}

TEST(PlanFeatures, MarkEachTowerOfAFileWhereItStandsByItsOwnNumber) {
  // Towers numbered 10, 20 and 30, their rows out of order, each with a
  // one-sided cross-arm: both conductors 4 and 9 m to the tower's right,
  // so that the middle of the attachments is not the tower.
  const std::string text =
      "line,tower,x,y,rotation,conductor,offset,height,amps,phase\n"
      "L1,30,150,550,45,A,4,20,,\n"
      "L1,30,150,550,45,B,9,20,,\n"
      "L1,10,0,0,90,A,4,20,300,0\n"
      "L1,10,0,0,90,B,9,20,300,180\n"
      "L1,20,0,300,90,A,4,20,,\n"
      "L1,20,0,300,90,B,9,20,,\n";
  const section::SpaceFile file = section::readTowers(text, "arm.csv");
  const TowerLineOf lines(file.conductors.size(), std::string("L1"));
  const pictures::PlanFeatures features = planFeaturesOf(file.conductors, lines, file.towers, {});
  const std::vector<pictures::PlanTower> expected{{{0, 0}, "L1 T10"}, {{0, 300}, "L1 T20"}, {{150, 550}, "L1 T30"}};
  ASSERT_EQ(features.towers.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(features.towers[k].name, expected[k].name) << k;
    EXPECT_EQ(features.towers[k].at, expected[k].at) << k;
  }
  // The conductors still run through their attachments, off the towers.
  ASSERT_EQ(features.paths.size(), 2U);
  EXPECT_NEAR(features.paths[1].points[1].x, 9, 1e-12);
  EXPECT_NEAR(features.paths[1].points[1].y, 300, 1e-12);
}

}  // namespace
}  // namespace quorvel::profile
