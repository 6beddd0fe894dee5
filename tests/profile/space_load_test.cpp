/*
 * Checks load series over three-dimensional lines from two sides. The parameterised statistics
 * tests take the conductors that the run itself built, overwrite their currents or voltages for
 * one step after another, solve each step separately and fold the fields into statistics to
 * compare with the run's own. Their tables of steps restate the CSV texts by hand, with durations
 * in place of times, so a row changed in one must be changed in the other. The refusal tests
 * compare whole error messages. The remaining tests compare the built program's columns, exit
 * status or pictures, mostly on CSV files written to the temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "profile_binary.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// Load series over lines in three dimensions: the statistics against a
// brute force (every step's conductors given their currents and voltages,
// the set prepared and solved on its own), and the statistics through the
// built program by their CSV columns.

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::csvRows;
using testing::errorOf;
using testing::fieldsOf;
using testing::runOf;

// Two lines of two spans side by side, the east one turning at its middle
// tower; both sag, so the field has a vertical component everywhere.
const std::string kTowers =
    "line,tower,x,y,rotation,conductor,offset,height,amps,phase,diameter_mm,sag\n"
    "west,1,0,0,90,a,-6,20,500,0,28,6\n"
    "west,1,0,0,90,b,0,24,500,-120,28,6\n"
    "west,1,0,0,90,c,6,20,500,120,28,6\n"
    "west,2,0,250,90,a,-6,20,,,,5\n"
    "west,2,0,250,90,b,0,24,,,,5\n"
    "west,2,0,250,90,c,6,20,,,,5\n"
    "west,3,0,500,90,a,-6,20,,,,\n"
    "west,3,0,500,90,b,0,24,,,,\n"
    "west,3,0,500,90,c,6,20,,,,\n"
    "east,1,30,0,90,a,-5,18,300,0,20,4\n"
    "east,1,30,0,90,b,0,18,300,120,20,4\n"
    "east,1,30,0,90,c,5,18,300,-120,20,4\n"
    "east,2,40,250,80,a,-5,18,,,,4\n"
    "east,2,40,250,80,b,0,18,,,,4\n"
    "east,2,40,250,80,c,5,18,,,,4\n"
    "east,3,70,500,60,a,-5,18,,,,\n"
    "east,3,70,500,60,b,0,18,,,,\n"
    "east,3,70,500,60,c,5,18,,,,\n";

// Uneven steps; east/b has a column and an angle of its own.
const std::string kLoads =
    "time,west,east,east/b,east/b_phase\n"
    "0,400,300,250,100\n"
    "1,900,200,260,120\n"
    "3,650,650,100,140\n"
    "3.5,120,500,500,110\n"
    "6,650,640,400,120\n"
    "7,1000,100,50,90\n";

// One row of kLoads as the brute force needs it, with the time turned into the hours the row
// stands for.
struct Step {
  // A row holds until the next one: the row at 1 h lasts until 3 h and weighs 2. The last row has
  // no successor and takes the interval before it, 7 - 6 = 1.
  double weight;
  double west, east, eastB, eastBPhase;
};

// The weights add up to 1 + 2 + 0.5 + 2.5 + 1 + 1 = 8 hours, the divisor of the share of time
// above the threshold. The order is that of the file, since a step's index is also used to look up
// its hour.
const std::vector<Step> kSteps{{1, 400, 300, 250, 100},   {2, 900, 200, 260, 120}, {0.5, 650, 650, 100, 140},
                               {2.5, 120, 500, 500, 110}, {1, 650, 640, 400, 120}, {1, 1000, 100, 50, 90}};

// A field magnitude at one point together with the hours it lasted; the magnetic and the electric
// test both build their series from it.
struct Weighted {
  double value;
  double weight;
};

// A weighted percentile with each value at the middle of its time.
double percentileBySorting(std::vector<Weighted> steps, double p) {
  // Sorting works on the parameter's own copy. The caller's series has to stay in time order,
  // because the position of its maximum is turned into an hour later.
  std::sort(steps.begin(), steps.end(), [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
  double whole = 0;
  for (const Weighted& s : steps) {
    whole += s.weight;
  }
  // The scale runs from the middle of the lowest value's time to the middle of the highest's, so p
  // = 0 gives the lowest value and p = 1 the highest. The list must hold at least one step, as
  // front() and back() are read without a check.
  const double low = steps.front().weight / 2;
  // Example: 10 for 1 h and 20 for 3 h. The whole is 4, low is 0.5 and the upper end 4 - 1.5 =
  // 2.5, so the median's target is 0.5 + 0.5 * 2 = 1.5.
  const double target = low + p * (whole - low - steps.back().weight / 2);
  double before = 0;
  // Writing the bound as k + 1 < size keeps steps[k + 1] inside the list; a single step skips the
  // loop altogether.
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    const double here = before + steps[k].weight / 2;
    // The middle of the next value's time: all hours before this step, this step's own and half of
    // the next one's. In the example above it is 0 + 1 + 1.5 = 2.5.
    const double next = before + steps[k].weight + steps[k + 1].weight / 2;
    if (target <= next) {
      // Linear between the two middles: with here = 0.5, next = 2.5 and target = 1.5 the example
      // gives 10 + 0.5 * 10 = 15. The divisor is positive as long as the weights are.
      return steps[k].value + (target - here) / (next - here) * (steps[k + 1].value - steps[k].value);
    }
    before += steps[k].weight;
  }
  // Reached with a single step, whose value is then every percentile, or when rounding leaves the
  // target a hair beyond the last middle.
  return steps.back().value;
}

// The mean over time, not over rows: 10 for 1 h and 20 for 3 h give 70 / 4 = 17.5, where a plain
// average would give 15. The weights must not add up to zero.
double meanOf(const std::vector<Weighted>& steps) {
  double sum = 0;
  double whole = 0;
  for (const Weighted& s : steps) {
    sum += s.value * s.weight;
    whole += s.weight;
  }
  return sum / whole;
}

// The paths of one step: each line's current, east/b's own at its angle.
std::vector<SpaceConductor> pathsAt(std::vector<SpaceConductor> paths, const Step& step) {
  // The list came in by value, so the run's conductors stay as they were and each step starts from
  // the same base. Phases other than that of east/b remain those of the tower table.
  for (SpaceConductor& c : paths) {
    // The conductor's own column goes before its line's: without this branch first, east/b would
    // fall to the last one and take the current of the whole east line.
    if (c.wire.name == "east/b") {
      c.wire.amps = step.eastB;
      c.wire.currentPhaseDeg = step.eastBPhase;
    } else {
      c.wire.amps = c.wire.circuit == "west" ? step.west : step.east;
    }
  }
  return paths;
}

// One quantity to take statistics of: the name given to --limit-on, and whether the brute force
// must read the field's major value instead of its resultant. The two have to agree, or the test
// compares different quantities.
struct Checked {
  const char* limitOn;
  bool onMax;
};

class SpaceAgainstEveryStep : public ::testing::TestWithParam<Checked> {};

// Solves every step of kSteps at every point and compares the resulting series with the statistics
// of one run over the whole load file.
TEST_P(SpaceAgainstEveryStep, TheStatisticsAreThoseOfEachStepSolvedOnItsOwn) {
  const std::vector<SpacePoint> points{{15, 120, 1}, {-20, 250, 1.5}, {38, 260, 2}, {5, 400, 12}};
  std::vector<std::string> args{"--towers", "t.csv", "--loads", "loads.csv", "--above", "30"};
  // --limit-on is given twice: the first names the quantity under test, the second a statistic.
  // The checks below still read the other statistics too, not just the 95th percentile.
  args.insert(args.end(), {"--limit-on", GetParam().limitOn, "--limit-on", "p95"});
  for (const SpacePoint& p : points) {
    // std::to_string writes six decimals, which hold coordinates such as 1.5 without loss, so the
    // run and the brute force look at the same points.
    args.insert(args.end(), {"--at", std::to_string(p.xM) + "," + std::to_string(p.yM) + "," + std::to_string(p.zM)});
  }
  const ProfileRun run = runOf(args, {{"t.csv", kTowers}, {"loads.csv", kLoads}});
  const std::vector<PointField> fields = fieldsOf(run);
  // Fatal, because the loops below index the fields by the number of the point.
  ASSERT_EQ(fields.size(), points.size());
  std::vector<PreparedSpace> prepared;
  for (const Step& step : kSteps) {
    const std::vector<SpaceConductor> paths = pathsAt(run.spaceConductors, step);
    // The geometry and the earth radius setting come from the run, so that only the currents
    // differ between steps. Each set is prepared once and then asked at all points; std::get
    // throws if the preparation gave anything but a PreparedSpace.
    prepared.push_back(
        std::get<PreparedSpace>(PreparedSpace::prepare(paths, static_cast<double>(run.settings.radiusM))));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::vector<Weighted> magnetic;
    for (std::size_t t = 0; t < kSteps.size(); ++t) {
      const SpaceField at = prepared[t].at(points[i]);
      ASSERT_EQ(at.status, SpaceField::Status::Ok);
      // Keeps the case truly three-dimensional: a change to the towers that made bz vanish at one
      // of the points would fail here instead of quietly weakening the test.
      ASSERT_GT(std::abs(at.bz), 0.0);
      // Pushed in the order of kSteps, so that index t of the series is also index t of the hours
      // further down.
      magnetic.push_back({GetParam().onMax ? at.major : at.resultant, kSteps[t].weight});
    }
    const PointStatistics& s = fields[i].statistics;
    ASSERT_TRUE(s.magnetic) << i;
    // The towers have no kv column, so there is nothing to make electric statistics from.
    EXPECT_FALSE(s.electric) << i;
    // Relative to the brute force's value, with a tiny absolute part for values near zero: at 50
    // the allowance is about 5e-8. It absorbs the rounding of two different orders of summing.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12; };
    EXPECT_PRED2(near, s.b[statisticSlot(TimeStatistic::Mean)], meanOf(magnetic)) << i;
    EXPECT_PRED2(near, s.b[statisticSlot(TimeStatistic::Median)], percentileBySorting(magnetic, 0.5)) << i;
    EXPECT_PRED2(near, s.b[statisticSlot(TimeStatistic::P95)], percentileBySorting(magnetic, 0.95)) << i;
    EXPECT_PRED2(near, s.b[statisticSlot(TimeStatistic::P99)], percentileBySorting(magnetic, 0.99)) << i;
    // max_element gives the first of equal maxima, so a tie would expect the earliest hour.
    const auto highest = std::max_element(magnetic.begin(), magnetic.end(),
                                          [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
    EXPECT_PRED2(near, s.b[statisticSlot(TimeStatistic::Max)], highest->value) << i;
    const double hours[] = {0, 1, 3, 3.5, 6, 7};
    // Compared exactly, since the expected time is one of the file's own and not a computed one. A
    // maximum at index 3, for instance, must report 3.5.
    EXPECT_EQ(s.b[statisticSlot(TimeStatistic::MaxTime)], hours[highest - magnetic.begin()]) << i;
    double above = 0;
    for (const Weighted& w : magnetic) {
      // Strictly above: a step at exactly 30 would not count. The number is the one passed to
      // --above.
      above += w.value > 30 ? w.weight : 0;
    }
    // The 8 is the sum of the weights in kSteps. If only the steps at 1 h and 7 h were above, the
    // share would be (2 + 1) / 8 = 0.375.
    EXPECT_DOUBLE_EQ(s.b[statisticSlot(TimeStatistic::Above)], above / 8) << i;
  }
}

// The option's word doubles as the test's name, so a further case needs a word of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Quantities, SpaceAgainstEveryStep,
                         ::testing::Values(Checked{"resultant", false}, Checked{"max", true}),
                         [](const auto& info) { return std::string(info.param.limitOn); });

// Two short straight lines with voltages, for the electric field: every
// step a charge solve of its own in the brute force.
const std::string kShortTowers =
    "line,tower,x,y,rotation,conductor,offset,height,amps,phase,kv,diameter_mm\n"
    "west,1,0,0,90,a,-6,20,500,0,230,28\n"
    "west,1,0,0,90,b,0,24,500,-120,230,28\n"
    "west,1,0,0,90,c,6,20,500,120,230,28\n"
    "west,2,0,40,90,a,-6,20,,,,\n"
    "west,2,0,40,90,b,0,24,,,,\n"
    "west,2,0,40,90,c,6,20,,,,\n"
    "east,1,30,0,90,a,-5,18,300,0,115,20\n"
    "east,1,30,0,90,b,0,18,300,120,115,20\n"
    "east,1,30,0,90,c,5,18,300,-120,115,20\n"
    "east,2,30,40,90,a,-5,18,,,,\n"
    "east,2,30,40,90,b,0,18,,,,\n"
    "east,2,30,40,90,c,5,18,,,,\n";

// west's voltage drives the whole line, east/b's one conductor; east/a and
// east/c keep their own 115 kV.
const std::string kVoltageLoads =
    "time,west,west_kv,east/b_kv\n"
    "0,400,230,115\n"
    "1,900,250,60\n"
    "3,650,180,140\n";

// The voltage counterpart of Step. It leaves out the file's current for west, as only electric
// statistics are compared with it.
struct VoltageStep {
  double weight;
  double westKv, eastBKv;
};

// The row at 3 h takes the 2 hours of the interval before it, which makes the whole 1 + 2 + 2 = 5.
const std::vector<VoltageStep> kVoltageSteps{{1, 230, 115}, {2, 250, 60}, {2, 180, 140}};

class SpaceElectricAgainstEveryStep : public ::testing::TestWithParam<Checked> {};

// The same comparison for the electric field: voltages are replaced step by step, the charges
// solved anew for each step and the series weighted by its hours.
TEST_P(SpaceElectricAgainstEveryStep, TheStatisticsAreThoseOfEachStepSolvedOnItsOwn) {
  const std::vector<SpacePoint> points{{15, 20, 1}, {33, 10, 2}, {-8, 35, 1.5}};
  // The unit makes this a threshold for the electric field. The 0.3 compared further down is the
  // same number, in kV/m.
  std::vector<std::string> args{"--towers", "t.csv", "--loads", "loads.csv", "--above", "0.3kV/m"};
  args.insert(args.end(), {"--limit-on", GetParam().limitOn, "--limit-on", "p95"});
  for (const SpacePoint& p : points) {
    args.insert(args.end(), {"--at", std::to_string(p.xM) + "," + std::to_string(p.yM) + "," + std::to_string(p.zM)});
  }
  const ProfileRun run = runOf(args, {{"t.csv", kShortTowers}, {"loads.csv", kVoltageLoads}});
  const std::vector<PointField> fields = fieldsOf(run);
  ASSERT_EQ(fields.size(), points.size());
  std::vector<PreparedSpaceElectric> prepared;
  for (const VoltageStep& step : kVoltageSteps) {
    std::vector<SpaceConductor> paths = run.spaceConductors;
    // Conductors that match neither branch keep the voltage of the tower table. A fresh copy per
    // step ensures that no voltage of an earlier step is carried over.
    for (SpaceConductor& c : paths) {
      if (c.wire.circuit == "west") {
        c.wire.kvLineToLine = step.westKv;
      } else if (c.wire.name == "east/b") {
        c.wire.kvLineToLine = step.eastBKv;
      }
    }
    prepared.push_back(std::get<PreparedSpaceElectric>(PreparedSpaceElectric::prepare(paths)));
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::vector<Weighted> electric;
    for (std::size_t t = 0; t < kVoltageSteps.size(); ++t) {
      const SpaceElectricField at = prepared[t].at(points[i]);
      ASSERT_EQ(at.status, SpaceElectricField::Status::Ok);
      electric.push_back({GetParam().onMax ? at.major : at.resultant, kVoltageSteps[t].weight});
    }
    const PointStatistics& s = fields[i].statistics;
    // Fatal, as the electric array means nothing to compare when the run made no electric
    // statistics.
    ASSERT_TRUE(s.electric) << i;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fabs(b) + 1e-12; };
    EXPECT_PRED2(near, s.e[statisticSlot(TimeStatistic::Mean)], meanOf(electric)) << i;
    EXPECT_PRED2(near, s.e[statisticSlot(TimeStatistic::Median)], percentileBySorting(electric, 0.5)) << i;
    EXPECT_PRED2(near, s.e[statisticSlot(TimeStatistic::P95)], percentileBySorting(electric, 0.95)) << i;
    const auto highest = std::max_element(electric.begin(), electric.end(),
                                          [](const Weighted& a, const Weighted& b) { return a.value < b.value; });
    EXPECT_PRED2(near, s.e[statisticSlot(TimeStatistic::Max)], highest->value) << i;
    const double hours[] = {0, 1, 3};
    EXPECT_EQ(s.e[statisticSlot(TimeStatistic::MaxTime)], hours[highest - electric.begin()]) << i;
    double above = 0;
    for (const Weighted& w : electric) {
      above += w.value > 0.3 ? w.weight : 0;
    }
    // The 5 is the sum of the weights in kVoltageSteps; with only the step at 1 h above, the share
    // would be 2 / 5 = 0.4.
    EXPECT_DOUBLE_EQ(s.e[statisticSlot(TimeStatistic::Above)], above / 5) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Quantities, SpaceElectricAgainstEveryStep,
                         ::testing::Values(Checked{"resultant", false}, Checked{"max", true}),
                         [](const auto& info) { return std::string(info.param.limitOn); });

class SpaceLoadRefusals : public ::testing::TestWithParam<testing::ErrorCase> {};

TEST_P(SpaceLoadRefusals, SayWhatIsWrong) {
  // All three files are offered in every case and the arguments choose the load file that is read.
  // Both mistakes lie in a header, hence the ":1:" in the messages, which are compared whole.
  EXPECT_EQ(errorOf(GetParam().args, {{"t.csv", kTowers},
                                      {"kv.csv", "time,west,west_kv\n0,100,140\n"},
                                      {"unknown.csv", "time,north\n0,100\n"}}),
            GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpaceLoadRefusals,
    ::testing::Values(
        testing::ErrorCase{"a voltage over lines without any",
                           {"--towers", "t.csv", "--loads", "kv.csv", "--at", "0,1,1"},
                           "kv.csv:1: the file gives voltages, but no conductor of the sources has one, so the "
                           "electric field is not solved: give the circuits' kv in the section"},
        testing::ErrorCase{"a column of no line",
                           {"--towers", "t.csv", "--loads", "unknown.csv", "--at", "0,1,1"},
                           "unknown.csv:1: column \"north\" names no circuit or conductor of the sources (there "
                           "are \"west/a\", \"west\", \"west/b\", \"west/c\", \"east/a\", \"east\", \"east/b\", "
                           "\"east/c\"; NAME_phase and NAME_kv give a current's angle and a voltage)"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.name); });

// A file of the test's own: ctest runs the tests side by side.
std::string written(const std::string& name, const std::string& text) {
  // Must be called while a test runs, since current_test_info() is null otherwise. The test's name
  // in the path keeps apart files of the same short name, such as the "towers.csv" that several
  // tests write with different contents.
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string path = ::testing::TempDir() + "/space-loads-" + ::quorvel::testing::nameOf(test) + "-" + name;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the program is started on it.
  std::ofstream(path) << text;
  return path;
}

// Through the built program: steady currents equal to the lines' own give
// statistics equal to the field; twice them, twice it.
TEST(SpaceLoadBinary, StatisticsColumnsFollowTheCurrents) {
  const std::string towers = written("towers.csv", kTowers);
  // The currents are those of kTowers, 500 and 300 A. Because they never change, the uneven steps
  // have no influence: mean, median, 95th percentile and maximum must all be the same value.
  const std::string steady = written("steady.csv", "time,west,east\n0,500,300\n1,500,300\n5,500,300\n");
  // The field is proportional to the currents when all of them are scaled alike, so 1000 and 600 A
  // must double each statistic.
  const std::string doubled = written("doubled.csv", "time,west,east\n0,1000,600\n2,1000,600\n");
  const std::string points = " --csv --at 15,120,1 --at 38,260,2";
  const auto plain = testing::runProfile("--towers " + towers + points, "C.UTF-8", "2>/dev/null");
  const auto once = testing::runProfile("--towers " + towers + " --loads " + steady + points, "C.UTF-8", "2>/dev/null");
  const auto twice =
      testing::runProfile("--towers " + towers + " --loads " + doubled + points, "C.UTF-8", "2>/dev/null");
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(once.status, 0);
  ASSERT_EQ(twice.status, 0);
  const auto plainRows = csvRows(plain.out);
  const auto onceRows = csvRows(once.out);
  const auto twiceRows = csvRows(twice.out);
  ASSERT_EQ(plainRows.size(), 2U);
  ASSERT_EQ(onceRows.size(), 2U);
  ASSERT_EQ(twiceRows.size(), 2U);
  for (std::size_t i = 0; i < plainRows.size(); ++i) {
    const double field = std::stod(cell(plainRows[i], "resultant_mG"));
    // Compared as text, so even the printed digits of the field's own column must be unchanged by
    // the load file.
    EXPECT_EQ(cell(onceRows[i], "resultant_mG"), cell(plainRows[i], "resultant_mG"));
    for (const char* column : {"resultant_mG_mean", "resultant_mG_median", "resultant_mG_p95", "resultant_mG_max"}) {
      // The allowance grows with the field: at 50 mG it is 0.05 here and 0.1 for the doubled run.
      EXPECT_NEAR(std::stod(cell(onceRows[i], column)), field, 1e-3 * field) << column;
      EXPECT_NEAR(std::stod(cell(twiceRows[i], column)), 2 * field, 2e-3 * field) << column;
    }
  }
}

// Voltages over time through the built program: the lines' own voltages
// give electric statistics equal to the electric field; twice them, twice
// it.
TEST(SpaceLoadBinary, ElectricStatisticsColumnsFollowTheVoltages) {
  const std::string towers = written("towers.csv", kShortTowers);
  // 230 and 115 kV are the lines' own voltages in kShortTowers. The doubled file below raises both
  // lines together, since the field scales by two only if all voltages do.
  const std::string own = written("own.csv", "time,west,west_kv,east_kv\n0,500,230,115\n1,500,230,115\n");
  const std::string doubled = written("doubled.csv", "time,west,west_kv,east_kv\n0,500,460,230\n2,500,460,230\n");
  const std::string points = " --csv --at 15,20,1 --at 33,10,2";
  const auto plain = testing::runProfile("--towers " + towers + points, "C.UTF-8", "2>/dev/null");
  const auto once = testing::runProfile("--towers " + towers + " --loads " + own + points, "C.UTF-8", "2>/dev/null");
  const auto twice =
      testing::runProfile("--towers " + towers + " --loads " + doubled + points, "C.UTF-8", "2>/dev/null");
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(once.status, 0);
  ASSERT_EQ(twice.status, 0);
  const auto plainRows = csvRows(plain.out);
  const auto onceRows = csvRows(once.out);
  const auto twiceRows = csvRows(twice.out);
  ASSERT_EQ(plainRows.size(), 2U);
  ASSERT_EQ(onceRows.size(), 2U);
  ASSERT_EQ(twiceRows.size(), 2U);
  for (std::size_t i = 0; i < plainRows.size(); ++i) {
    const double field = std::stod(cell(plainRows[i], "e_resultant_kV_m"));
    // With a field of zero the comparisons below would hold for zeros everywhere and show nothing.
    ASSERT_GT(field, 0.0);
    EXPECT_EQ(cell(onceRows[i], "e_resultant_kV_m"), cell(plainRows[i], "e_resultant_kV_m"));
    for (const char* column :
         {"e_resultant_kV_m_mean", "e_resultant_kV_m_median", "e_resultant_kV_m_p95", "e_resultant_kV_m_max"}) {
      EXPECT_NEAR(std::stod(cell(onceRows[i], column)), field, 1e-9 * field) << column;
      EXPECT_NEAR(std::stod(cell(twiceRows[i], column)), 2 * field, 2e-9 * field) << column;
    }
  }
}

// --check judges the statistic named: a limit between the mean and the
// highest over time is kept by the one and exceeded by the other.
TEST(SpaceLoadBinary, CheckJudgesTheStatisticNamed) {
  const ProfileRun run = runOf({"--towers", "t.csv", "--loads", "loads.csv", "--at", "15,120,1"},
                               {{"t.csv", kTowers}, {"loads.csv", kLoads}});
  const PointStatistics s = fieldsOf(run).front().statistics;
  ASSERT_TRUE(s.magnetic);
  // West's current swings between 120 and 1000 A, so mean and maximum lie well apart and the limit
  // falls strictly between them; the six decimals of std::to_string cannot move it past either.
  const double between = (s.b[statisticSlot(TimeStatistic::Mean)] + s.b[statisticSlot(TimeStatistic::Max)]) / 2;
  const std::string common = "--towers " + written("towers.csv", kTowers) + " --loads " + written("loads.csv", kLoads) +
                             " --at 15,120,1 --check --limit " + std::to_string(between) + "mG --limit-on ";
  // Only the statistic's name differs between the two runs: status 0 means the limit is kept,
  // status 3 that it is exceeded.
  EXPECT_EQ(testing::runProfile(common + "mean", "C.UTF-8", "2>/dev/null").status, 0);
  EXPECT_EQ(testing::runProfile(common + "time-max", "C.UTF-8", "2>/dev/null").status, 3);
}

struct PictureCase {
  std::string name;
  std::string arguments;  // the picture is PICTURE
  std::string drawn;      // a text the picture holds
};

class SpaceLoadPictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(SpaceLoadPictures, DrawTheStatistics) {
  // Written empty first, so that a picture left by an earlier run cannot satisfy the search below.
  const std::string picture = written("picture.svg", "");
  std::string arguments = "--towers " + written("towers.csv", kTowers) + " --loads " + written("loads.csv", kLoads) +
                          " " + GetParam().arguments;
  // 7 is the length of "PICTURE". The word must occur in each case's arguments, otherwise find
  // gives npos and replace throws.
  arguments.replace(arguments.find("PICTURE"), 7, picture);
  // The order of the redirections matters: standard error goes to the captured output before
  // standard output is discarded, so outcome.out holds just the messages to show on a failure.
  const auto outcome = testing::runProfile(arguments, "C.UTF-8", "2>&1 >/dev/null");
  ASSERT_EQ(outcome.status, 0) << outcome.out;
  std::ifstream in(picture);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(svg.find(GetParam().drawn), std::string::npos) << GetParam().drawn;
}

// One case for each way of asking for a picture: points, a profile in plan and a map. The names go
// to gtest unchanged and so must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpaceLoadPictures,
    ::testing::Values(PictureCase{"OverTimeAtPoints", "--at 15,120,1 --at 38,260,2 --time-chart PICTURE",
                                  "x = 38 m, y = 260 m, z = 2 m"},
                      PictureCase{"AlongAPlanProfile",
                                  "--from -40,250 --to 90,250 --step 5 --height 1 --time-chart PICTURE",
                                  "95th percentile over time"},
                      PictureCase{"MapOfAStatistic", "--grid -40:100:10,0:500:25 --height 1 --field p95 --svg PICTURE",
                                  "95th percentile over time"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::profile
