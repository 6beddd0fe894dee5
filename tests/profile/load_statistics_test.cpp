/*
 * Checks what --loads makes of currents and voltages that change over time. The main test solves
 * each step of a small load file separately, collects value and duration pairs, and works out the
 * mean, percentiles, maximum and time above a level with plain helpers to compare with the run's
 * statistics. Other tests cover which statistic --check judges, the CSV's column names and the
 * texts of refusals. The last one takes the pole through a written section file and compares
 * steady loads with the same currents set directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/induced_currents.h"
#include "engine/prepared_section.h"
#include "profile_binary.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// The statistics over a load file's steps against a brute force: every
// step's conductors given their currents and voltages, the grounded wires'
// currents induced afresh, the section prepared and solved on its own.

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::csvRows;
using testing::errorOf;
using testing::fieldsOf;
using testing::outputOf;
using testing::runOf;

// Two 230 kV circuits and a 69 kV one under two grounded shield wires.
const std::string kLine =
    "name,circuit,x,y,amps,phase,kv,diameter_mm,resistance_ohm_km,gmr_mm\n"
    "A1,west,-10,17,600,0,230,28,,\n"
    "B1,west,-10,23,600,-120,230,28,,\n"
    "C1,west,-10,29,600,120,230,28,,\n"
    "A2,east,10,17,500,120,230,28,,\n"
    "B2,east,10,23,500,-120,230,28,,\n"
    "C2,east,10,29,500,0,230,28,,\n"
    "D1,low,-3,12,200,0,69,18,,\n"
    "D2,low,0,12,200,120,69,18,,\n"
    "D3,low,3,12,200,-120,69,18,,\n"
    "SW1,,-10,35,,0,0,11,1.5,4\n"
    "SW2,,10,35,,0,0,11,1.5,4\n";

// Uneven steps: an hour, two, half an hour, ...
const std::string kLoads =
    "time,west,east,A2,A2_phase,west_kv\n"
    "0,400,300,250,100,225\n"
    "1,900,200,260,120,230\n"
    "3,650,650,100,140,235\n"
    "3.5,120,500,500,110,232\n"
    "6,650,640,400,120,228\n"
    "7,1000,100,50,90,240\n"
    "11,300,320,300,125,231\n"
    "12,650,650,450,120,229\n";

// One row of kLoads as numbers, with the time replaced by the hours the step lasts. The members
// follow the order of the file's columns, which the braced lists below rely on.
struct Step {
  double weight;
  double west, east, a2, a2Phase, westKv;
};

// A weight is the time to the next row: from 1 to 3 is 2, from 3.5 to 6 is 2.5. The last row has
// no next one and gets 1, the length of the step before it, so the whole is 13 hours. A change to
// kLoads must be repeated here by hand.
std::vector<Step> stepsOfTheFile() {
  return {{1, 400, 300, 250, 100, 225},   {2, 900, 200, 260, 120, 230}, {0.5, 650, 650, 100, 140, 235},
          {2.5, 120, 500, 500, 110, 232}, {1, 650, 640, 400, 120, 228}, {4, 1000, 100, 50, 90, 240},
          {1, 300, 320, 300, 125, 231},   {1, 650, 650, 450, 120, 229}};
}

// The conductors of one step: the circuits' currents, A2's own current at
// its own angle, west's voltage; the shield wires induced again.
std::vector<Conductor> conductorsAt(std::vector<Conductor> set, const Step& step, const EarthReturn& earth) {
  // The set is a copy, so each step starts from the run's own conductors and not from what the
  // step before left.
  for (Conductor& c : set) {
    // A2 must be tested before its circuit: it belongs to east, and its own column takes the place
    // of east's current. The circuit low has no column and keeps the section's values.
    if (c.name == "A2") {
      c.amps = step.a2;
      c.currentPhaseDeg = step.a2Phase;
    } else if (c.circuit == "west") {
      c.amps = step.west;
      c.kvLineToLine = step.westKv;
    } else if (c.circuit == "east") {
      c.amps = step.east;
    }
  }
  // This has to come after the loop, because the currents in the shield wires follow from those
  // just set. The solver changes the set in place.
  EXPECT_TRUE(solveInducedCurrents(set, earth));
  return set;
}

struct Weighted {
  double value;
  double weight;
};

// The statistics by sorting: the mean, the maximum, a percentile with
// each value at the middle of its time.
double percentileBySorting(std::vector<Weighted> steps, double p) {
  // Sorts its own copy. The caller's vector must stay in the order of the file, since the position
  // of its highest value gives the time of the maximum.
  std::sort(steps.begin(), steps.end(), [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
  double whole = 0;
  for (const Weighted& s : steps) {
    whole += s.weight;
  }
  // p runs from the middle of the lowest step to the middle of the highest, so 0 gives the lowest
  // value and 1 the highest. With 10 for 1 h and 20 for 3 h the middles are at 0.5 and 2.5; p =
  // 0.5 aims at 0.5 + 0.5 x (4 - 0.5 - 1.5) = 1.5, halfway between them, and gives 15. The list
  // must not be empty.
  const double low = steps.front().weight / 2;
  const double target = low + p * (whole - low - steps.back().weight / 2);
  double before = 0;
  // Walks over neighbouring pairs, with here and next the middles of the two steps. One pair's
  // next is the following pair's here, so the first pair that reaches the target also encloses it
  // and the interpolation stays between the two values.
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    const double here = before + steps[k].weight / 2;
    const double next = before + steps[k].weight + steps[k + 1].weight / 2;
    if (target <= next) {
      return steps[k].value + (target - here) / (next - here) * (steps[k + 1].value - steps[k].value);
    }
    before += steps[k].weight;
  }
  // Reached with a single step, where the loop has no pair, or if rounding puts the target a
  // little past the last middle.
  return steps.back().value;
}

// Weighted by time: 10 for 1 h and 20 for 3 h give 70 / 4 = 17.5, not 15.
double meanOf(const std::vector<Weighted>& steps) {
  double sum = 0;
  double whole = 0;
  for (const Weighted& s : steps) {
    sum += s.value * s.weight;
    whole += s.weight;
  }
  return sum / whole;
}

// A value equal to the level doesn't count as above it. With 10 for 1 h and 20 for 3 h, a level of
// 10 gives 3 / 4.
double fractionAbove(const std::vector<Weighted>& steps, double level) {
  double above = 0;
  double whole = 0;
  for (const Weighted& s : steps) {
    above += s.value > level ? s.weight : 0;
    whole += s.weight;
  }
  return above / whole;
}

// Ties the word given to --limit-on to the quantity the brute force must collect: the ellipse's
// maximum when onMax is set, otherwise the resultant.
struct Checked {
  const char* limitOn;
  bool onMax;
};

class AgainstEveryStep : public ::testing::TestWithParam<Checked> {};

TEST_P(AgainstEveryStep, TheStatisticsAreThoseOfEachStepSolvedOnItsOwn) {
  const std::vector<std::pair<double, double>> points{{0, 1}, {-25, 1}, {14, 2}, {-4, 6}};
  // The two levels go to different fields: the bare 40 is checked against the magnetic field and
  // 1kV/m against the electric one.
  std::vector<std::string> args{"--section", "l.csv", "--loads", "loads.csv", "--above", "40", "--above", "1kV/m"};
  // --limit-on is given twice, once for the quantity and once for the statistic. Naming p95
  // doesn't hold back the other statistics, which are compared below as well.
  args.insert(args.end(), {"--limit-on", GetParam().limitOn, "--limit-on", "p95"});
  for (const auto& [x, y] : points) {
    // std::to_string writes six decimals, which loses nothing for these whole numbers, so the run
    // and the brute force solve the same points.
    args.insert(args.end(), {"--at", std::to_string(x) + "," + std::to_string(y)});
  }
  const ProfileRun run = runOf(args, {{"l.csv", kLine}, {"loads.csv", kLoads}});
  const std::vector<PointField> fields = fieldsOf(run);
  ASSERT_EQ(fields.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::vector<Weighted> magnetic;
    std::vector<Weighted> electric;
    // The induced currents and the field are worked out afresh at each step, so the comparison
    // covers the run's way of summing over time as well as its handling of the grounded wires.
    for (const Step& step : stepsOfTheFile()) {
      const std::vector<Conductor> set = conductorsAt(run.conductors.set, step, run.earth);
      const auto prepared = PreparedSection::prepare(set, static_cast<double>(run.settings.radiusM));
      const SectionField at = std::get<PreparedSection>(prepared).at(points[i].first, points[i].second);
      const auto& e = std::get<ElectricField>(at.electric);
      magnetic.push_back({GetParam().onMax ? at.magnetic.major : at.magnetic.resultant, step.weight});
      electric.push_back({GetParam().onMax ? e.maxKvM : e.resultantKvM, step.weight});
    }
    const PointStatistics& s = fields[i].statistics;
    ASSERT_TRUE(s.magnetic && s.electric) << i;
    // Pairs each list of step values with the run's slots for the same field, so both fields go
    // through the same checks.
    for (const auto& [steps, slots] : {std::pair{&magnetic, &s.b}, std::pair{&electric, &s.e}}) {
      // Relative to the brute force value, because the two ways add in a different order and round
      // differently; the small absolute term serves values near zero.
      const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12; };
      EXPECT_PRED2(near, (*slots)[statisticSlot(TimeStatistic::Mean)], meanOf(*steps)) << i;
      EXPECT_PRED2(near, (*slots)[statisticSlot(TimeStatistic::Median)], percentileBySorting(*steps, 0.5)) << i;
      EXPECT_PRED2(near, (*slots)[statisticSlot(TimeStatistic::P95)], percentileBySorting(*steps, 0.95)) << i;
      EXPECT_PRED2(near, (*slots)[statisticSlot(TimeStatistic::P99)], percentileBySorting(*steps, 0.99)) << i;
      // Of equal values max_element takes the first, and its position in the unsorted list is the
      // number of the step.
      const auto highest = std::max_element(steps->begin(), steps->end(),
                                            [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
      EXPECT_PRED2(near, (*slots)[statisticSlot(TimeStatistic::Max)], highest->value) << i;
      // The start times in the file, not the durations: the step at index 5 lasts 4 hours but is
      // reported as 7.
      const double hours[] = {0, 1, 3, 3.5, 6, 7, 11, 12};
      EXPECT_EQ((*slots)[statisticSlot(TimeStatistic::MaxTime)], hours[highest - steps->begin()]) << i;
    }
    // The weights are multiples of half an hour and add up without rounding, so the fractions,
    // parts of 13 hours, can be held to a tighter bound than the other statistics.
    EXPECT_DOUBLE_EQ(s.b[statisticSlot(TimeStatistic::Above)], fractionAbove(magnetic, 40)) << i;
    EXPECT_DOUBLE_EQ(s.e[statisticSlot(TimeStatistic::Above)], fractionAbove(electric, 1)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Quantities, AgainstEveryStep,
                         ::testing::Values(Checked{"resultant", false}, Checked{"max", true}),
                         [](const auto& info) { return std::string(info.param.limitOn); });

// The checked statistic decides --check: the mean of a field that peaks
// above the limit is within it.
TEST(LoadChecks, JudgeTheStatisticNamed) {
  // Repeats the comparison that --check depends on instead of reading the program's verdict. The
  // second argument of checkedValue chooses the field, false for the magnetic and true for the
  // electric one.
  const auto exceeded = [](const std::string& statistic, const std::string& limit) {
    const ProfileRun run = runOf({"--section", "l.csv", "--loads", "loads.csv", "--at", "0,1", "--check", "--csv",
                                  "--limit", limit, "--limit-on", statistic},
                                 {{"l.csv", kLine}, {"loads.csv", kLoads}});
    const PointField field = fieldsOf(run).front();
    return checkedValue(field, false, run.settings.limitOn).value() > run.limit.milligauss;
  };
  const ProfileRun run =
      runOf({"--section", "l.csv", "--loads", "loads.csv", "--at", "0,1"}, {{"l.csv", kLine}, {"loads.csv", kLoads}});
  const PointStatistics s = fieldsOf(run).front().statistics;
  // A first run without a limit finds the mean and the maximum. A limit halfway between must pass
  // the one and fail the other, so mixing up the two statistics shows; with a mean of 20 and a
  // maximum of 40 it would be 30.
  const double between = (s.b[statisticSlot(TimeStatistic::Mean)] + s.b[statisticSlot(TimeStatistic::Max)]) / 2;
  const std::string limit = std::to_string(between) + "mG";
  EXPECT_FALSE(exceeded("mean", limit));
  EXPECT_TRUE(exceeded("time-max", limit));
}

// Without voltages over time the electric field is the same at every
// step, and --check still judges it.
TEST(LoadChecks, JudgeTheElectricFieldWithoutVoltagesAsItIs) {
  // The file has a current for west and no west_kv column, so nothing that shapes the electric
  // field changes from step to step.
  const std::string loads = "time,west\n0,100\n1,900\n";
  const ProfileRun run = runOf({"--section", "l.csv", "--loads", "loads.csv", "--at", "0,1", "--limit-on", "p95"},
                               {{"l.csv", kLine}, {"loads.csv", loads}});
  const PointField field = fieldsOf(run).front();
  ASSERT_FALSE(field.statistics.electric);
  ASSERT_EQ(field.electric, ElectricStatus::Ok);
  // The electric check falls back to the plain resultant although p95 is asked for, while the
  // magnetic one takes its p95.
  EXPECT_EQ(checkedValue(field, true, run.settings.limitOn), field[Quantity::EResultant]);
  EXPECT_EQ(checkedValue(field, false, run.settings.limitOn), field.statistics.b[statisticSlot(TimeStatistic::P95)]);
}

// The CSV names its statistics from the checked quantity's column; the
// time of the maximum as the file gave its times; the electric field's
// only with voltages over time.
TEST(LoadColumns, FollowTheCheckedQuantity) {
  const std::string loads = "time,west\n2026-01-01 00:00,100\n2026-01-01 01:00,900\n2026-01-01 03:00,200\n";
  // The point lies straight below west's conductors, and the 900 A row starts at one o'clock, so
  // that is the time expected for the maximum. 2uT equals 20 mG, which gives the column its ending
  // above_20. Naming max swaps the resultant columns for max_mG ones.
  const ProfileRun run = runOf({"--section", "l.csv", "--loads", "loads.csv", "--at", "-10,1", "--csv", "--above",
                                "2uT", "--limit-on", "max", "--limit-on", "mean"},
                               {{"l.csv", kLine}, {"loads.csv", loads}});
  const auto rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(cell(rows[0], "max_mG_max_time"), "2026-01-01T01:00:00Z");
  EXPECT_NE(cell(rows[0], "max_mG_above_20"), "");
  EXPECT_EQ(rows[0].count("resultant_mG_mean"), 0U);
  // No voltage over time: the electric field has no statistics.
  EXPECT_EQ(rows[0].count("e_max_kV_m_mean"), 0U);
}

// Compares the whole header line as well as a single name, so a statistics column of another name
// would also fail.
TEST(LoadColumns, AreNotThereWithoutLoads) {
  const ProfileRun run = runOf({"--section", "l.csv", "--at", "0,1", "--csv"}, {{"l.csv", kLine}});
  const auto rows = csvRows(outputOf(run));
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].count("resultant_mG_mean"), 0U);
  EXPECT_EQ(outputOf(run).substr(0, outputOf(run).find('\n')), testing::csvHeaderOf("m"));
}

// A bad load file through the built program: one line naming the file and
// the line, and status 2.
TEST(LoadFileRefusal, IsOneLineWithStatusTwo) {
  const std::string folder = ::testing::TempDir();
  const std::string line = folder + "/loads_line.csv";
  const std::string loads = folder + "/loads_bad.csv";
  std::FILE* out = std::fopen(line.c_str(), "w");
  std::fputs(kLine.c_str(), out);
  // Closing writes out the buffered text, which must be on disk before the program starts; the
  // same holds for the second file.
  std::fclose(out);
  out = std::fopen(loads.c_str(), "w");
  std::fputs("time,west\n0,100\n0.5,lots\n", out);
  std::fclose(out);
  const auto outcome = testing::runProfile("--section " + line + " --loads " + loads + " --at 0,1", "C.UTF-8", "2>&1");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "quorvel-profile: " + loads + ":3: column west: \"lots\" is not a number\n");
}

class LoadRefusals : public ::testing::TestWithParam<testing::ErrorCase> {};

TEST_P(LoadRefusals, SayWhatIsWrong) {
  EXPECT_EQ(errorOf(GetParam().args, {{"l.csv", kLine},
                                      {"loads.csv", kLoads},
                                      {"sw.csv", "time,SW1\n0,5\n"},
                                      {"angle.csv", "time,east_phase\n0,5\n"}}),
            GetParam().message);
}

// A lone max could mean the ellipse's maximum or the highest over time, so it is refused, whereas
// max with a statistic is accepted above. The case with two statistics lacks --loads too, and the
// repeat is what gets reported. The names have spaces, which GoogleTest doesn't allow in a test
// name, so they go through nameOf.
INSTANTIATE_TEST_SUITE_P(
    Options, LoadRefusals,
    ::testing::Values(
        testing::ErrorCase{"a lone max",
                           {"--section", "l.csv", "--loads", "loads.csv", "--at", "0,1", "--limit-on", "max"},
                           "--limit-on max: with --loads say both what is checked and its statistic over time: "
                           "--limit-on max (the ellipse's maximum) or --limit-on resultant, with --limit-on mean, "
                           "median, p95, p99 or time-max (the highest over time)"},
        testing::ErrorCase{"a statistic without loads",
                           {"--section", "l.csv", "--at", "0,1", "--limit-on", "p99"},
                           "--limit-on: a statistic over time (mean, median, p95, p99, time-max) needs --loads FILE"},
        testing::ErrorCase{"two statistics",
                           {"--section", "l.csv", "--at", "0,1", "--limit-on", "p99", "--limit-on", "mean"},
                           "--limit-on mean: given more than once"},
        testing::ErrorCase{"above without loads",
                           {"--section", "l.csv", "--at", "0,1", "--above", "10"},
                           "--above 10: needs --loads FILE"},
        testing::ErrorCase{"loads of the pole alone",
                           {"--loads", "loads.csv", "--at", "0,1"},
                           "--loads loads.csv: takes the conductors of --section files (with --pole among them), "
                           "--towers or --wires; the pole alone is solved exactly and not by sums over time: write "
                           "it as a section with --write-section FILE and give that with --section FILE"},
        testing::ErrorCase{"a grounded wire's current",
                           {"--section", "l.csv", "--loads", "sw.csv", "--at", "0,1"},
                           "sw.csv:1: column \"SW1\": the current of a continuously grounded wire is the one the "
                           "others induce in it"},
        testing::ErrorCase{"an angle without its current",
                           {"--section", "l.csv", "--loads", "angle.csv", "--at", "0,1"},
                           "angle.csv:1: column \"east_phase\" gives an angle without its current: add column "
                           "\"east\""},
        testing::ErrorCase{
            "loads with a search",
            {"--section", "l.csv", "--loads", "loads.csv", "--row", "-20,20", "--find-clearance", "west"},
            "--loads loads.csv: cannot be combined with --scenario, --find-clearance or "
            "--optimise-phasing, which judge the field at the sections' currents"},
        testing::ErrorCase{"scaled loads",
                           {"--section", "l.csv", "--loads", "loads.csv", "--at", "0,1", "--scale-amps", "2"},
                           "--scale-amps 2: cannot be combined with --loads, whose file gives the currents"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.name); });

}  // namespace
}  // namespace quorvel::profile

namespace quorvel::profile {
namespace {

// The pole alone is refused with --loads; the way its message gives, the
// pole written as a section and read again, takes the load file by the
// pole's conductor names: a steady current gives the field of that current.
TEST(PoleLoads, GoThroughThePoleWrittenAsASection) {
  const std::string folder = ::testing::TempDir();
  const std::string section = folder + "/pole_as_section.csv";
  const std::string loads = folder + "/pole_loads.csv";
  std::FILE* out = std::fopen(loads.c_str(), "w");
  // The three rows hold equal currents over uneven times, so the weights can't matter: the mean,
  // p99 and maximum must all equal the one field.
  std::fputs("time,pole-1,pole-5\n0,120,300\n1,120,300\n4,120,300\n", out);
  std::fclose(out);
  // This must run first and succeed, since both later runs read the section it writes.
  ASSERT_EQ(testing::runProfile("--write-section " + section, "C.UTF-8", "2>&1").status, 0);
  const std::string points = " --csv --at 0,1 --at 7,2";
  const auto steady = testing::runProfile("--section " + section + " --loads " + loads + points, "C.UTF-8", "2>&1");
  // The reference gives the same two currents with --set and no load file; the remaining
  // conductors keep the section's currents in both runs.
  const auto set = testing::runProfile("--section " + section + " --set pole-1.amps=120 --set pole-5.amps=300" + points,
                                       "C.UTF-8", "2>&1");
  // Standard error is merged into out, so a failing run prints its own message here.
  ASSERT_EQ(steady.status, 0) << steady.out;
  ASSERT_EQ(set.status, 0) << set.out;
  const auto steadyRows = csvRows(steady.out);
  const auto setRows = csvRows(set.out);
  ASSERT_EQ(steadyRows.size(), 2U);
  ASSERT_EQ(setRows.size(), 2U);
  for (std::size_t i = 0; i < setRows.size(); ++i) {
    const double field = std::stod(cell(setRows[i], "resultant_mG"));
    // A field of zero would shrink the tolerance below to nothing and prove little about the
    // currents.
    ASSERT_GT(field, 0);
    for (const char* column : {"resultant_mG_mean", "resultant_mG_p99", "resultant_mG_max"}) {
      EXPECT_NEAR(std::stod(cell(steadyRows[i], column)), field, 1e-9 * field) << column;
    }
  }
}

}  // namespace
}  // namespace quorvel::profile
