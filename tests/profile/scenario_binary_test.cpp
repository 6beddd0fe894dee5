#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "profile_fixture.h"

// Scenarios through the built program: each scenario's CSV rows are the
// rows of the program run with that scenario's sources alone, for a section
// and for the pole; --check tells a limit exceeded in any scenario; the maps
// go to a file each.

namespace {

using ::quorvel::profile::testing::linesOf;

using ::quorvel::profile::testing::Outcome;

// The program's output with its messages, as a terminal shows them.
Outcome run(const std::string& arguments) {
  return ::quorvel::profile::testing::runProfile(arguments, "C.UTF-8", "2>&1");
}

std::string written(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

class ScenarioProgram : public ::testing::Test {
 protected:
  // Files of each test's own: ctest runs the tests side by side.
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    existing_ = written(test + "-existing.csv",
                        "name,circuit,x,y,amps,phase,kv,diameter_mm\nA,1,-4,15,600,0,115,25\nB,1,0,15,600,120,115,25\n"
                        "C,1,4,15,600,240,115,25\n");
    proposed_ = written(test + "-proposed.csv",
                        "name,circuit,x,y,amps,phase,kv,diameter_mm\nA,1,-4,15,600,0,115,25\nB,1,0,15,600,240,115,25\n"
                        "C,1,4,15,600,120,115,25\nD,2,12,18,300,0,69,20\nE,2,14,18,300,120,69,20\n"
                        "F,2,16,18,300,240,69,20\n");
  }
  void TearDown() override {
    std::remove(existing_.c_str());
    std::remove(proposed_.c_str());
  }

  std::string existing_;
  std::string proposed_;
};

const std::string kPoints = " --from -40 --to 40 --step 0.5 --row -20,20 --csv";

// The rows of scenario `name` in the CSV of all, without their first cell.
std::vector<std::string> rowsOf(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    if (line.starts_with(name + ",")) {
      rows.push_back(line.substr(name.size() + 1));
    }
  }
  return rows;
}

TEST_F(ScenarioProgram, EachScenariosCsvRowsAreThoseOfItsRunAlone) {
  const Outcome all = run("--scenario existing --section " + existing_ + " --scenario proposed --section " + proposed_ +
                          " --scenario pole --set 7.amps=300 --set 1.amps=80" + kPoints);
  ASSERT_EQ(all.status, 0) << all.out;
  const std::vector<std::string> lines = linesOf(all.out);
  for (const auto& [name, sources] :
       {std::pair<std::string, std::string>{"existing", "--section " + existing_},
        std::pair<std::string, std::string>{"proposed", "--section " + proposed_},
        std::pair<std::string, std::string>{"pole", "--set 7.amps=300 --set 1.amps=80"}}) {
    const Outcome alone = run(sources + kPoints);
    ASSERT_EQ(alone.status, 0) << alone.out;
    std::vector<std::string> own = linesOf(alone.out);
    EXPECT_EQ(lines.front(), "scenario," + own.front());
    own.erase(own.begin());
    EXPECT_EQ(rowsOf(lines, name), own) << name;
  }
  EXPECT_EQ(lines.size(), 1 + 3 * (rowsOf(lines, "pole").size()));
}

TEST_F(ScenarioProgram, ChecksTheLimitInEveryScenario) {
  const std::string both = "--scenario existing --section " + existing_ + " --scenario proposed --section " +
                           proposed_ + " --from -40 --to 40 --step 1 --check --limit ";
  // The highest resultant is about 40 mG in both, under the conductors.
  const Outcome within = run(both + "100mG");
  EXPECT_EQ(within.status, 0) << within.out;
  const Outcome exceeded = run(both + "1mG");
  EXPECT_EQ(exceeded.status, 3) << exceeded.out;
  EXPECT_NE(exceeded.out.find("\nScenarios compared"), std::string::npos) << exceeded.out;
  const std::vector<std::string> rows = linesOf(exceeded.out.substr(exceeded.out.find("\nScenarios compared") + 1));
  ASSERT_EQ(rows.size(), 4U) << exceeded.out;
  EXPECT_TRUE(rows[2].ends_with("exceeded")) << rows[2];
  EXPECT_TRUE(rows[3].ends_with("exceeded")) << rows[3];
}

TEST_F(ScenarioProgram, WritesTheMapOfEachScenarioToItsOwnFile) {
  const std::string map = ::testing::TempDir() + "/scenario program map.png";
  const Outcome outcome = run("--scenario existing --section " + existing_ + " --scenario 'new circuit' --section " +
                              proposed_ + " --grid -20:20:0.5,0:25:0.5 --png '" + map + "'");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  for (const std::string name : {"existing", "new_circuit"}) {
    const std::string path = ::testing::TempDir() + "/scenario program map-" + name + ".png";
    std::ifstream file(path);
    const std::string png((std::istreambuf_iterator<char>(file)), {});
    EXPECT_TRUE(png.starts_with("\x89PNG")) << path;
    std::remove(path.c_str());
  }
  std::ifstream none(map);
  EXPECT_FALSE(none.good()) << "no picture goes to the name as given";
}

// --edges-chart draws every scenario's field at each edge as a bar with
// its value, the values those of the comparison table, in the format the
// extension names; it needs several scenarios.
TEST_F(ScenarioProgram, DrawsTheEdgeValuesOfEveryScenarioAsBars) {
  const std::string svgPath = ::testing::TempDir() + "/scenario edges.svg";
  const std::string pngPath = ::testing::TempDir() + "/scenario edges.png";
  const std::string sources =
      "--scenario existing --section " + existing_ + " --scenario proposed --section " + proposed_ + kPoints;
  const Outcome svg = run(sources + " --edges-chart '" + svgPath + "'");
  ASSERT_EQ(svg.status, 0) << svg.out;
  std::ifstream svgFile(svgPath);
  const std::string chart((std::istreambuf_iterator<char>(svgFile)), {});
  EXPECT_TRUE(chart.starts_with("<?xml")) << chart.substr(0, 40);
  for (const std::string text : {">existing</text>", ">proposed</text>", ">edge at -20 m</text>",
                                 ">edge at 20 m</text>", ">limit 2,000 mG, off the scale</text>"}) {
    EXPECT_NE(chart.find(text), std::string::npos) << text;
  }
  // Each bar's value as the table of the comparison gives it, to three
  // figures: the table is in the program's own output without --csv.
  const Outcome table = run("--scenario existing --section " + existing_ + " --scenario proposed --section " +
                            proposed_ + " --from -40 --to 40 --step 0.5 --row -20,20");
  ASSERT_EQ(table.status, 0) << table.out;
  // The comparison's B at each edge, scenario by scenario.
  std::vector<double> compared;
  const std::regex row("^ +(existing|proposed) +([0-9.]+)(?: \\([^)]*\\))? +([0-9.]+)");
  for (const std::string& line : linesOf(table.out)) {
    std::smatch m;
    if (std::regex_search(line, m, row)) {
      compared.push_back(std::stod(m[2]));
      compared.push_back(std::stod(m[3]));
    }
  }
  ASSERT_EQ(compared.size(), 4U) << table.out;
  // The bars in the order drawn: each edge's group, a bar per scenario.
  const std::vector<double> inOrder{compared[0], compared[2], compared[1], compared[3]};
  const std::regex bar(">([0-9.]+) mG</text>");
  std::vector<double> bars;
  for (auto m = std::sregex_iterator(chart.begin(), chart.end(), bar); m != std::sregex_iterator(); ++m) {
    bars.push_back(std::stod((*m)[1]));
  }
  ASSERT_EQ(bars.size(), 4U) << "a bar per scenario at each of the two edges";
  for (std::size_t k = 0; k < bars.size(); ++k) {
    EXPECT_NEAR(bars[k], inOrder[k], inOrder[k] * 0.005) << k;
  }
  const Outcome png = run(sources + " --size 600x400 --edges-chart '" + pngPath + "'");
  ASSERT_EQ(png.status, 0) << png.out;
  std::ifstream pngFile(pngPath);
  const std::string image((std::istreambuf_iterator<char>(pngFile)), {});
  ASSERT_TRUE(image.starts_with("\x89PNG")) << "a PNG at --size";
  const auto word = [&image](std::size_t at) {
    unsigned value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      value = value << 8 | static_cast<unsigned char>(image.at(at + k));
    }
    return value;
  };
  EXPECT_EQ(word(16), 600U);
  EXPECT_EQ(word(20), 400U);
  // --title is the chart's title; without it the title names the field.
  EXPECT_NE(chart.find(">magnetic field, resultant (mG) at the right-of-way edges of each scenario</text>"),
            std::string::npos);
  ASSERT_EQ(run(sources + " --title 'Line 7, 2030 peak' --edges-chart '" + svgPath + "'").status, 0);
  std::ifstream titledFile(svgPath);
  const std::string titled((std::istreambuf_iterator<char>(titledFile)), {});
  EXPECT_NE(titled.find(">Line 7, 2030 peak</text>"), std::string::npos) << titled.substr(0, 400);
  std::remove(svgPath.c_str());
  std::remove(pngPath.c_str());
  const Outcome one = run("--section " + existing_ + kPoints + " --edges-chart '" + pngPath + "'");
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(one.out,
            "quorvel-profile: --edges-chart " + pngPath + ": compares scenarios: give two or more --scenario\n");
}

// The figures of one scenario's chart are refused with several.
TEST_F(ScenarioProgram, RefusesTheFiguresOfOneChartWithSeveral) {
  const std::string scenarios = "--scenario existing --section " + existing_ + " --scenario proposed --section " +
                                proposed_ + " --from -40 --to 40 --step 0.5 --row -20,20 --svg chart.svg ";
  const struct {
    std::string option, message;
  } cases[] = {
      {"--field both", "--field both: draws the chart of one scenario: a chart of several shows one field"},
      {"--show-section", "--show-section: sketches the section of one scenario: a chart of several has no one section"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(scenarios + c.option);
    EXPECT_EQ(outcome.status, 2) << c.option;
    EXPECT_EQ(outcome.out, "quorvel-profile: " + c.message + "\n");
  }
}

TEST_F(ScenarioProgram, RefusesAScenarioWithoutASource) {
  const Outcome outcome = run("--scenario existing --section " + existing_ + " --scenario proposed --at 0,1");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out,
            "quorvel-profile: --scenario proposed: has no source: give --section, --pole or --set after it\n");
}

}  // namespace
