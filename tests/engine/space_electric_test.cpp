#include "engine/prepared_space_electric.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(SpaceElectric, Smoke) {
  SpaceConductor c;
  c.wire.kvLineToLine = 230;
  c.wire.diameterM = 0.03;
  c.path = {{-500, 0, 10}, {500, 0, 10}};
  c.sagM = {0};
  SpaceElectricSettings s;
  s.longestPieceM = 10;
  auto prepared = PreparedSpaceElectric::prepare(std::vector{c}, s);
  ASSERT_TRUE(std::holds_alternative<PreparedSpaceElectric>(prepared));
  const auto& p = std::get<PreparedSpaceElectric>(prepared);
  const auto f = p.at({0, 5, 1});
  EXPECT_GT(f.resultant, 0);
}

}  // namespace
}  // namespace quorvel
