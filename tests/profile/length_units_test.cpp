/*
 * Checks two things on runs that runOf builds from an argument list and named file texts. The
 * length cases pair arguments carrying a unit with the same lengths in meters and want equal
 * solved coordinates and equal printed output, with no tolerance; one more test compares ft with f
 * in the same way. The ground cases compare a run's whole list of warnings with the expected
 * texts, so a missing, extra or reordered warning fails too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_fixture.h"

// Lengths in cm, mm and in on the command line and in a pole file give the
// run that the same lengths in meters give.

namespace quorvel::profile {
namespace {

using testing::outputOf;
using testing::runOf;

// Both lists must describe the same geometry, down to the same doubles after conversion, because
// the results are compared with EXPECT_EQ.
struct SameRunCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> inMeters;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const SameRunCase& c, std::ostream* out) { *out << c.name; }

class LengthInAnyUnit : public ::testing::TestWithParam<SameRunCase> {};

TEST_P(LengthInAnyUnit, GivesTheRunOfTheSameLengthInMeters) {
  // An inch is 0.0254 m, so -96in is -2.4384 and 840in is 21.336. The second row mixes mm and cm
  // to show that the unit belongs to the single cell and not to the file.
  const std::string pole = "1 - 300 -96in 840in\n2 - 300 -2438.4mm 1752.6cm\n";
  const std::string poleInMeters = "1 - 300 -2.4384 21.336\n2 - 300 -2.4384 17.526\n";
  // Both runs are offered a file named p, but it matters just to the last case, whose arguments
  // hold --pole p.
  const ProfileRun run = runOf(GetParam().args, {{"p", pole}});
  const ProfileRun expected = runOf(GetParam().inMeters, {{"p", poleInMeters}});
  ASSERT_EQ(run.points.size(), expected.points.size());
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    EXPECT_EQ(run.points.at(i).solved.x, expected.points.at(i).solved.x) << i;
    EXPECT_EQ(run.points.at(i).solved.y, expected.points.at(i).solved.y) << i;
  }
  // Lengths in cm, mm or in leave the report in meters, unlike ft, which turns it to feet in the
  // test further down.
  EXPECT_EQ(run.unit, Unit::Meters);
  EXPECT_EQ(outputOf(run), outputOf(expected));
}

// For example 36in is 36 x 0.0254 = 0.9144 m. MM in capitals checks that the case of the letters
// doesn't matter, and RowInCentimeters gives its two ends in different units.
INSTANTIATE_TEST_SUITE_P(
    Options, LengthInAnyUnit,
    ::testing::Values(
        SameRunCase{"PointInCentimeters", {"--at", "300cm,100cm"}, {"--at", "3,1"}},
        SameRunCase{"PointInMillimeters", {"--at", "-1500mm,2000MM"}, {"--at", "-1.5,2"}},
        SameRunCase{"PointInInches", {"--at", "36in,6in"}, {"--at", "0.9144,0.1524"}},
        SameRunCase{"ProfileInCentimeters",
                    {"--from", "-300cm", "--to", "300cm", "--step", "150cm", "--height", "100cm"},
                    {"--from", "-3", "--to", "3", "--step", "1.5", "--height", "1"}},
        SameRunCase{
            "GridInCentimeters", {"--grid", "-200cm:200cm:100cm,50cm:150cm:50cm"}, {"--grid", "-2:2:1,0.5:1.5:0.5"}},
        SameRunCase{"RowInCentimeters",
                    {"--from", "-3", "--to", "3", "--step", "3", "--row", "-150cm,1500mm"},
                    {"--from", "-3", "--to", "3", "--step", "3", "--row", "-1.5,1.5"}},
        SameRunCase{
            "RadiusInMillimeters", {"--at", "2.44,21", "--radius", "500mm"}, {"--at", "2.44,21", "--radius", "0.5"}},
        SameRunCase{"SetInCentimeters",
                    {"--set", "7.height=914.4cm", "--set", "7.arm=-10.668cm", "--at", "1,1"},
                    {"--set", "7.height=9.144", "--set", "7.arm=-0.10668", "--at", "1,1"}},
        SameRunCase{"PoleFileInInchesAndMillimeters", {"--pole", "p", "--at", "0,1"}, {"--pole", "p", "--at", "0,1"}}),
    [](const auto& info) { return info.param.name; });

// Output in feet is expected here, so the two runs are compared with each other and not with a run
// in meters.
TEST(LengthInAnyUnit, FeetWrittenFtAreFeetWrittenF) {
  const ProfileRun ft = runOf({"--set", "1.height=70ft", "--from", "-10ft", "--to", "10FT", "--step", "5Ft"});
  const ProfileRun f = runOf({"--set", "1.height=70f", "--from", "-10f", "--to", "10f", "--step", "5f"});
  EXPECT_EQ(ft.pole[1].heightM, f.pole[1].heightM);
  EXPECT_EQ(ft.unit, Unit::Feet);
  EXPECT_EQ(outputOf(ft), outputOf(f));
}

struct WarningCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> warnings;
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

class GroundWarning : public ::testing::TestWithParam<WarningCase> {};

// The file p puts slot 8 at height 0 and leaves its other cells as "-". It is offered to each case
// but counts just where --pole p is given, so TheDefaultPole can still expect no warning.
TEST_P(GroundWarning, NamesEveryOverheadConductorAtOrBelowTheGround) {
  EXPECT_EQ(runOf(GetParam().args, {{"p", "8 - - - 0\n"}}).warnings, GetParam().warnings);
}

constexpr const char* kNoElectricField = ": its magnetic field is counted, it takes no part in the electric field";

// The last case expects slot 1 before slot 8 although --pole stands before --set: the warnings
// follow the slots, not the options. Slot 11 at -3 gives none, and a height given in feet is
// reported in feet.
INSTANTIATE_TEST_SUITE_P(
    Heights, GroundWarning,
    ::testing::Values(
        WarningCase{"TheDefaultPole", {"--at", "0,1"}, {}},
        WarningCase{"TheUndergroundCableBelongsBelow", {"--set", "11.height=-3", "--at", "0,1"}, {}},
        WarningCase{"AtTheGround",
                    {"--set", "7.height=0", "--at", "0,1"},
                    {std::string("the left distribution conductor (slot 7) is at or below the ground (height 0 m)") +
                     kNoElectricField}},
        WarningCase{"BelowTheGroundInFeet",
                    {"--set", "10.height=-3f", "--at", "0f,3f"},
                    {std::string("the neutral conductor (slot 10) is at or below the ground (height -3 ft)") +
                     kNoElectricField}},
        WarningCase{"FromAPoleFileAndASet",
                    {"--pole", "p", "--set", "1.height=-0.5", "--at", "0,1"},
                    {std::string("the upper left transmission conductor (slot 1) is at or below the ground (height "
                                 "-0.5 m)") +
                         kNoElectricField,
                     std::string("the middle distribution conductor (slot 8) is at or below the ground (height 0 m)") +
                         kNoElectricField}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::profile
