#include "pictures/heat_map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quorvel::pictures {
namespace {

// Six points across and four up; the field rises to the upper right.
ValueGrid smallGrid() {
  ValueGrid grid({0, 1, 2, 3, 4, 5}, {0, 1, 2, 3});
  // The rows are stored from the ground up, while the map prints the highest first. The row for y
  // = 3 becomes the first line, \" .=xO@\": 0.5 is blank, 1 and 2 take their level marks, 5 shows
  // the limit, 10 lies under the conductor and 20 is above the top level.
  const double rows[4][6] = {
      {0.5, 0.5, 0.5, 1, 2, 2},  // y = 0, the ground
      {0.5, 0.5, 1, 2, 5, 5},
      {0.5, 1, 2, 5, 10, 10},
      {0.5, 1, 2, 5, 10, 20},  // y = 3
  };
  for (std::size_t j = 0; j < 4; ++j) {
    for (std::size_t i = 0; i < 6; ++i) {
      grid.at(i, j) = rows[j][i];
    }
  }
  return grid;
}

HeatMapOptions smallOptions(ColourMode mode, bool halfBlocks) {
  HeatMapOptions options;
  options.mode = mode;
  options.halfBlocks = halfBlocks;
  options.width = 40;
  options.levels = {1, 2, 5, 10};
  options.conductors = {{4, 3, "A", "", true}};
  options.limit = 5;
  return options;
}

struct MapCase {
  std::string name;
  ColourMode mode;
  bool halfBlocks;
  std::string expected;
};

class SmallHeatMap : public ::testing::TestWithParam<MapCase> {};

// The map with each escape character written as \e, to compare readably.
std::string visible(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // Other bytes are copied one by one in their order, which keeps multi-byte characters such as
    // the micro sign whole.
    shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  }
  return shown;
}

// Every map of the small grid: the blank point below the lowest level, the
// limit's cells at 5 mG, the conductor at (4, 3), the ground along y = 0.
TEST_P(SmallHeatMap, IsExactlyThisText) {
  const MapCase& c = GetParam();
  EXPECT_EQ(visible(heatMap(smallGrid(), smallOptions(c.mode, c.halfBlocks))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SmallHeatMap,
    ::testing::Values(MapCase{"Plain", ColourMode::plain, false,
                              R"( .=xO@
 .=x@@
  .=xx
______
.. ≥1 mG 0.1 µT  == ≥2 mG 0.2 µT
** ≥5 mG 0.5 µT  @@ ≥10 mG 1 µT
O conductor  _ ground  x limit 5 mG 0.5 µT
x 0 to 5 m, height 0 to 3 m
)"},
                      MapCase{"PlainHalfBlocks", ColourMode::plain, true,
                              R"( .=xO@
____xx
.. ≥1 mG 0.1 µT  == ≥2 mG 0.2 µT
** ≥5 mG 0.5 µT  @@ ≥10 mG 1 µT
O conductor  _ ground  x limit 5 mG 0.5 µT
x 0 to 5 m, height 0 to 3 m
)"},
                      MapCase{"Colours16", ColourMode::colours16, true,
                              R"( \e[44m \e[46m \e[91m\e[43m•\e[30m\e[107m●\e[39m \e[0m
\e[90m▄▄\e[34m\e[100m▀\e[36m▀\e[91m\e[43m••\e[0m
\e[34m██\e[39m ≥1 mG 0.1 µT  \e[36m██\e[39m ≥2 mG 0.2 µT\e[0m
\e[33m██\e[39m ≥5 mG 0.5 µT  \e[97m██\e[39m ≥10 mG 1 µT\e[0m
● conductor  \e[90m█\e[39m ground  \e[91m•\e[39m limit 5 mG 0.5 µT\e[0m
x 0 to 5 m, height 0 to 3 m
)"},
                      MapCase{"Colours256", ColourMode::colours256, true,
                              R"( \e[48;5;53m \e[48;5;31m \e[38;5;196m\e[48;5;35m•\e[38;5;0m\e[48;5;220m●\e[39m \e[0m
\e[38;5;94m▄▄\e[38;5;53m\e[48;5;94m▀\e[38;5;31m▀\e[38;5;196m\e[48;5;35m••\e[0m
\e[38;5;53m██\e[39m ≥1 mG 0.1 µT  \e[38;5;31m██\e[39m ≥2 mG 0.2 µT\e[0m
\e[38;5;35m██\e[39m ≥5 mG 0.5 µT  \e[38;5;220m██\e[39m ≥10 mG 1 µT\e[0m
● conductor  \e[38;5;94m█\e[39m ground  \e[38;5;196m•\e[39m limit 5 mG 0.5 µT\e[0m
x 0 to 5 m, height 0 to 3 m
)"},
                      MapCase{"Colours256OnePointPerCell", ColourMode::colours256, false,
                              R"( \e[48;5;53m \e[48;5;31m \e[38;5;196m\e[48;5;35m•\e[38;5;0m\e[48;5;220m●\e[39m \e[0m
 \e[48;5;53m \e[48;5;31m \e[38;5;196m\e[48;5;35m•\e[39m\e[48;5;220m  \e[0m
  \e[48;5;53m \e[48;5;31m \e[38;5;196m\e[48;5;35m••\e[0m
\e[48;5;94m      \e[0m
\e[38;5;53m██\e[39m ≥1 mG 0.1 µT  \e[38;5;31m██\e[39m ≥2 mG 0.2 µT\e[0m
\e[38;5;35m██\e[39m ≥5 mG 0.5 µT  \e[38;5;220m██\e[39m ≥10 mG 1 µT\e[0m
● conductor  \e[38;5;94m█\e[39m ground  \e[38;5;196m•\e[39m limit 5 mG 0.5 µT\e[0m
x 0 to 5 m, height 0 to 3 m
)"}),
    [](const auto& info) { return info.param.name; });

TEST(HeatMap, AveragesBlocksOfPointsToFitTheWidth) {
  ValueGrid grid(evenlySpaced(0, 11, 1), {1, 2});
  for (std::size_t i = 0; i < 12; ++i) {
    // Twelve points in six columns make blocks two wide, the first holding (1 + 2) / 2 = 1.5. Both
    // rows are equal and merge into a single map line, so averaging over the height leaves the
    // means as they are.
    grid.at(i, 0) = grid.at(i, 1) = static_cast<double>(i + 1);
  }
  HeatMapOptions options;
  options.mode = ColourMode::plain;
  options.halfBlocks = false;
  options.width = 6;
  options.levels = {1, 2, 5, 10};
  // Means of 1.5, 3.5, 5.5, 7.5, 9.5 and 11.5; the legend wraps at six
  // columns too.
  const std::string expectedStart = ".=***@\n.. \u22651 mG 0.1 \u00b5T\n";
  EXPECT_EQ(heatMap(grid, options).substr(0, expectedStart.size()), expectedStart);
}

TEST(HeatMap, SaysWhenTheLimitIsNotReached) {
  HeatMapOptions options = smallOptions(ColourMode::plain, true);
  // The highest value in the grid is 20, so no cell can carry the limit's mark and the legend has
  // to say why.
  options.limit = 50;
  EXPECT_NE(heatMap(smallGrid(), options).find("limit 50 mG 5 \u00b5T: not reached\n"), std::string::npos);
}

TEST(HeatMap, ThinsLevelsToTheColoursItHas) {
  HeatMapOptions options = smallOptions(ColourMode::colours16, true);
  // The grid reaches 20, so all twelve levels occur in it and the missing 2 comes from thinning.
  // The blank before mG in the searches keeps 10, 11 and 12 from passing for 1 or 2.
  options.levels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::string map = heatMap(smallGrid(), options);
  EXPECT_NE(map.find("\u22651 mG"), std::string::npos);
  EXPECT_NE(map.find("\u22653 mG"), std::string::npos);
  EXPECT_EQ(map.find("\u22652 mG"), std::string::npos);
}

// The colour codes of the legend's swatches, from the lowest level up: the
// SGR parameters before each "██".
std::vector<std::string> swatchColours(const std::string& map) {
  std::vector<std::string> colours;
  const std::string swatch = "m\u2588\u2588";
  for (std::size_t at = map.find(swatch); at != std::string::npos; at = map.find(swatch, at + 1)) {
    const std::size_t start = map.rfind("\x1b[", at);
    colours.push_back(map.substr(start + 2, at - start - 2));
  }
  return colours;
}

// However many levels there are, up to what a mode can tell apart, each has
// a colour of its own and none the colour of its neighbour.
TEST(HeatMap, GivesNeighbouringLevelsDifferentColours) {
  for (ColourMode mode : {ColourMode::colours256, ColourMode::colours16}) {
    for (int count = 2; count <= distinctLevels(mode); ++count) {
      SCOPED_TRACE(std::to_string(count) + (mode == ColourMode::colours256 ? " levels in 256" : " levels in 16"));
      HeatMapOptions options = smallOptions(mode, true);
      options.width = 400;
      options.levels.clear();
      for (int k = 0; k < count; ++k) {
        options.levels.push_back(0.5 + 20.0 * k / count);
      }
      const std::vector<std::string> colours = swatchColours(heatMap(smallGrid(), options));
      ASSERT_EQ(colours.size(), static_cast<std::size_t>(count));
      for (std::size_t k = 1; k < colours.size(); ++k) {
        EXPECT_NE(colours[k], colours[k - 1]) << k;
      }
      EXPECT_EQ(std::set<std::string>(colours.begin(), colours.end()).size(), colours.size());
    }
  }
}

// A grid one point wider than the terminal still fills it, each cell the
// mean of a little more than one point, rather than half of it with two.
TEST(HeatMap, AGridWiderThanTheTerminalStillFillsItsWidth) {
  for (std::size_t columns : {81U, 100U, 159U, 161U}) {
    SCOPED_TRACE(columns);
    ValueGrid grid(evenlySpaced(0, static_cast<double>(columns - 1), 1), {0, 1, 2, 3});
    for (std::size_t i = 0; i < columns; ++i) {
      for (std::size_t j = 0; j < 4; ++j) {
        grid.at(i, j) = 100;
      }
    }
    HeatMapOptions options;
    options.mode = ColourMode::plain;
    options.halfBlocks = false;
    options.width = 80;
    options.levels = {1, 10};
    const std::string map = heatMap(grid, options);
    EXPECT_EQ(map.substr(0, map.find('\n')), std::string(80, '@'));
  }
}

}  // namespace
}  // namespace quorvel::pictures
