/*
 * Checks how tower files and wire files, given as text, become conductors with a path of points
 * and one sag per span, and how faulty input is refused. The tests of good input pass a string to
 * readTowers or readWires and compare the paths, electrical values, warnings and source line
 * numbers that come back. The refusals share one parameterised test that compares the full message
 * of the SectionError thrown. The last test fills in a SpaceProblem by hand and checks that its
 * message leads back to the rows through the line numbers kept for each point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "section/section_file.h"
#include "section/space_problem.h"
#include "section/tower_file.h"
#include "section/wire_file.h"

namespace quorvel::section {
namespace {

// An absolute tolerance in metres, for coordinates that were turned by an angle or converted from
// feet and so carry rounding. Near 200 the steps between doubles are about 3e-14, which leaves
// room for some tens of them.
constexpr double kClose = 1e-12;

// EXPECT rather than ASSERT, so that a wrong x does not hide what y and z came out as.
void expectPoint(const SpacePoint& p, double x, double y, double z) {
  EXPECT_NEAR(p.xM, x, kClose);
  EXPECT_NEAR(p.yM, y, kClose);
  EXPECT_NEAR(p.zM, z, kClose);
}

TEST(TowerFile, PlacesEachConductorOnItsTowersCrossArm) {
  // Rows out of tower order, the second tower turned a quarter (its arm
  // along +x), the third half a turn (along -y); a semicolon file with a
  // decimal comma and units in the header and a cell.
  const std::string text =
      "\xEF\xBB\xBF# a short line\r\n"
      "line;tower;x_ft;y;rotation;conductor;offset;height;amps;phase;sag;midspan_height;owner\r\n"
      "L;2;0;100;90;a;-5;20;;;1,5;;them\r\n"
      "L;1;0;0;0;a;-5;20;500;0;2;;\r\n"
      "L;1;0;0;0;b;5;22;500;-120;;20;\r\n"
      "L;2;0;100;90;b;5;22;500;;;;\r\n"
      "L;3;10ft;200;180;a;2m;18;500;0;;;\r\n"
      "L;3;10ft;200;180;b;-2;18;;;;;\r\n";
  const SpaceFile file = readTowers(text, "line.csv");
  ASSERT_EQ(file.conductors.size(), 2U);
  ASSERT_EQ(file.warnings.size(), 1U);
  EXPECT_EQ(file.warnings[0], "line.csv:2: columns ignored, not known to the program: \"owner\"");
  const SpaceConductor& a = file.conductors[0];
  EXPECT_EQ(a.wire.name, "L/a");
  EXPECT_EQ(a.wire.circuit, "L");
  // The first row of "a" in the text is tower 2's, with blank amps. The value comes from tower 1,
  // the first in path order, though its row stands later.
  EXPECT_EQ(a.wire.amps, 500);
  ASSERT_EQ(a.path.size(), 3U);
  expectPoint(a.path[0], 0, -5, 20);
  // The offset is measured along the arm, which points along +y at rotation 0 and along +x at 90.
  // Tower 2 at (0, 100) with offset -5 therefore puts "a" at (-5, 100).
  expectPoint(a.path[1], -5, 100, 20);
  // Here the arm points along -y, so the offset of 2 m gives y = 200 - 2 = 198. The cell's 10ft is
  // 3.048 m.
  expectPoint(a.path[2], 3.048, 198, 18);
  EXPECT_EQ(a.sagM, (std::vector<double>{2, 1.5}));
  EXPECT_EQ(file.pointLines[0], (std::vector<int>{4, 3, 7}));
  const SpaceConductor& b = file.conductors[1];
  EXPECT_EQ(b.wire.name, "L/b");
  EXPECT_EQ(b.wire.phaseDeg, -120);
  expectPoint(b.path[0], 0, 5, 22);
  expectPoint(b.path[1], 5, 100, 22);
  expectPoint(b.path[2], 3.048, 202, 18);
  ASSERT_EQ(b.sagM.size(), 2U);
  EXPECT_NEAR(b.sagM[0], 2, kClose);  // a midspan height of 20 under a level chord at 22
  // Tower 2's row for "b" gives neither a sag nor a midspan height, which counts as no sag.
  EXPECT_EQ(b.sagM[1], 0);
}

// The current flows from the lowest tower number to the highest: numbering
// the towers the other way round reverses every path.
TEST(TowerFile, TowerNumbersGiveTheCurrentsDirection) {
  const std::string header = "line,tower,x,y,conductor,height,amps,sag\n";
  const SpaceFile forward = readTowers(header + "L,1,0,0,a,20,100,3\nL,2,0,200,a,24,,1\nL,3,50,400,a,20,,\n", "f");
  // The same three places with tower numbers 3, 2, 1. A sag belongs to the span that leaves its
  // tower towards the next higher number, so the 3 of the span from (0, 0) to (0, 200) moves from
  // tower 1's row to tower 2's. The amps move to the last row, now tower 1's.
  const SpaceFile backward = readTowers(header + "L,3,0,0,a,20,,\nL,2,0,200,a,24,,3\nL,1,50,400,a,20,100,1\n", "b");
  ASSERT_EQ(forward.conductors.size(), 1U);
  ASSERT_EQ(backward.conductors.size(), 1U);
  const SpaceConductor& f = forward.conductors[0];
  const SpaceConductor& b = backward.conductors[0];
  ASSERT_EQ(f.path.size(), 3U);
  ASSERT_EQ(b.path.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    expectPoint(b.path[i], f.path[2 - i].xM, f.path[2 - i].yM, f.path[2 - i].zM);
  }
  EXPECT_EQ(f.sagM, (std::vector<double>{3, 1}));
  EXPECT_EQ(b.sagM, (std::vector<double>{1, 3}));
  EXPECT_EQ(b.wire.amps, 100);
}

TEST(WireFile, ReadsEachWiresPathInOrder) {
  const std::string text =
      "name,x,y,z,amps,phase,diameter_mm,sag\n"
      "bus,0,0,10,1000,0,30,0.5\n"
      "bus,20,0,10,,,,\n"
      "bus,20,5,10,1000,,,\n"
      "riser,20,5,10,200,120,,\n"
      "riser,20,5,0,,,,\n";
  const SpaceFile file = readWires(text, "yard.csv");
  ASSERT_EQ(file.conductors.size(), 2U);
  const SpaceConductor& bus = file.conductors[0];
  EXPECT_EQ(bus.wire.name, "bus");
  EXPECT_EQ(bus.wire.amps, 1000);
  EXPECT_DOUBLE_EQ(bus.wire.diameterM, 0.03);
  ASSERT_EQ(bus.path.size(), 3U);
  expectPoint(bus.path[2], 20, 5, 10);
  // Three points make two spans, so there are two sags, and the blank one is 0.
  EXPECT_EQ(bus.sagM, (std::vector<double>{0.5, 0}));
  const SpaceConductor& riser = file.conductors[1];
  EXPECT_EQ(riser.wire.phaseDeg, 120);
  expectPoint(riser.path[1], 20, 5, 0);
  EXPECT_EQ(file.pointLines[1], (std::vector<int>{5, 6}));
}

// One text to be refused: towers picks the reader, and message is the complete text expected, file
// name and line included.
struct BadFile {
  bool towers;
  std::string text;
  std::string message;
};

class SpaceFileRefusal : public testing::TestWithParam<BadFile> {};

TEST_P(SpaceFileRefusal, SaysWhereAndWhat) {
  const BadFile& bad = GetParam();
  try {
    const SpaceFile file = bad.towers ? readTowers(bad.text, "f.csv") : readWires(bad.text, "f.csv");
    // Reached only when the reader accepts the text, which would otherwise let the case pass
    // unnoticed.
    FAIL() << "read " << file.conductors.size() << " conductors";
  } catch (const SectionError& e) {
    EXPECT_EQ(std::string(e.what()), bad.message);
  }
}

const std::string kTowerHeader = "line,tower,x,y,conductor,offset,height,amps,sag,rotation\n";

// A message starts with the row at fault and, where two rows clash, names the earlier one in
// brackets. Conductor "a" on tower 1 is a duplicate by name, although its offsets 0 and 1 differ.
// A sag of 21 under a chord at 20 would hang at -1, below the ground. The voltage hints divide by
// 1000: 230000 gives 230.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceFileRefusal,
    testing::Values(
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,1,0,0,a,1,20,,,\nL,2,0,100,a,0,20,,,\n",
                "f.csv:3: tower 1 of line \"L\" carries conductor \"a\" twice (also on line 2)"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,1,0,0,b,1,20,100,,\nL,2,0,100,a,0,20,,,\n",
                "f.csv:4: tower 2 of line \"L\" does not carry conductor \"b\" of its line (on its first tower, "
                "line 3)"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,2,0,100,a,0,20,,,\nL,2,0,100,c,0,20,,,\n",
                "f.csv:4: conductor \"c\" is unknown to line \"L\": its first tower (line 2) names the line's "
                "conductors"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,2,0,0,a,0,20,,,\n",
                "f.csv:3: tower 2 of line \"L\" stands at the place of tower 1 of line \"L\" (line 2)"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,-1,\nL,2,0,100,a,0,20,,,\n",
                "f.csv:2: column sag: -1 must not be negative"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,21,\nL,2,0,100,a,0,20,,,\n",
                "f.csv:2: column sag: 21 m puts the conductor below the ground at mid-span"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,2,0,100,a,0,20,120,,\n",
                "f.csv:3: column amps: conductor \"L/a\" has 100 on its first row (line 2), 120 here: a "
                "conductor's values are given on its first row, later rows blank or equal"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,north\nL,2,0,100,a,0,20,,,\n",
                "f.csv:2: column rotation: \"north\" is not a number (an angle in degrees)"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,0\nL,1,5,0,b,0,20,100,,0\n",
                "f.csv:3: tower 1 of line \"L\" stands elsewhere or turned otherwise on line 2: a tower's rows "
                "give one x, y and rotation"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\n",
                "f.csv:2: line \"L\" has one tower: a line runs from tower to tower"},
        BadFile{true, kTowerHeader + "L,1,0,0,a,0,20,100,,\nL,2,0,100,a,0,20,,3,\n",
                "f.csv:3: column sag: the path's last point has no span after it to sag"},
        BadFile{true, "line,tower,x,y,conductor,offset,amps\nL,1,0,0,a,0,1\n",
                "f.csv:1: missing column height (a tower file has the columns line, tower, x, y, rotation, "
                "conductor, offset, height, amps, phase, current_phase, kv, diameter, bundle, bundle_diameter, "
                "sag, midspan_height)"},
        BadFile{false, "name,x,y,z,amps\nw,0,0,10,5\nv,0,0,12,5\nv,10,0,12,\n",
                "f.csv:2: wire \"w\" has one point: a path has at least two"},
        BadFile{false, "name,x,y,z,amps\nw,0,0,10,5\nw,1,0,10,5\nv,0,0,12,5\nv,10,0,12,\nw,3,0,10,\n",
                "f.csv:6: wire \"w\" comes back after other rows: a wire's points are rows that stand together"},
        BadFile{false, "name,x,y,z,amps\nw,0,0,10,5\nw,1,0,ten,5\n",
                "f.csv:3: column z: \"ten\" is not a length (a number, optionally followed by m, cm, mm, ft or "
                "in)"},
        BadFile{false, "name,x,y,z,amps,kv\nw,0,0,10,5,-3\nw,1,0,10,5,\n",
                "f.csv:2: column kv: \"-3\" must not be negative"},
        BadFile{false, "name,x,y,z,amps,kv\nw,0,0,10,5,230000\nw,1,0,10,5,\n",
                "f.csv:2: column kv: \"230000\" kV is above 2000 kV, more than any line's voltage: give "
                "kilovolts, not volts (230)"},
        BadFile{true,
                kTowerHeader.substr(0, kTowerHeader.size() - 1) +
                    ",kv\nL,1,0,0,a,0,20,100,,,400000\nL,2,0,100,a,0,20,,,,\n",
                "f.csv:2: column kv: \"400000\" kV is above 2000 kV, more than any line's voltage: give "
                "kilovolts, not volts (400)"}));

TEST(SpaceProblemMessage, NamesTheRowsOfBothConductorsThatRunTogether) {
  std::vector<SpaceConductor> conductors(2);
  conductors[0].wire.name = "L/a";
  conductors[1].wire.name = "bus";
  // One origin per conductor, at the same index, holding its file's name and the line of each path
  // point.
  const std::vector<SpaceOrigin> origins{{"t.csv", {4, 9, 12}}, {"w.csv", {2, 3}}};
  SpaceProblem problem;
  problem.kind = SpaceProblem::Kind::RunTogether;
  problem.conductor = 0;
  problem.other = 1;
  // Index 1 into the lines {4, 9, 12} gives t.csv:9. The other conductor is quoted at its first
  // line, w.csv:2.
  problem.point = 1;
  EXPECT_EQ(spaceProblemMessage(problem, conductors, origins),
            "t.csv:9: conductor \"L/a\" runs together with conductor \"bus\" (w.csv:2) along a length: conductors "
            "may meet or cross only at points");
}

}  // namespace
}  // namespace quorvel::section
