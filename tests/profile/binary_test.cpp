#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "plan/options.h"
#include "profile_binary.h"
#include "profile_fixture.h"
#include "solve/point_quantities.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// The built program, run as a user runs it: what it writes to standard
// output and its exit status.

namespace {

using ::quorvel::profile::testing::Outcome;

Outcome run(const std::string& arguments, const std::string& locale = "C.UTF-8",
            const std::string& error = "2>/dev/null") {
  return ::quorvel::profile::testing::runProfile(arguments, locale, error);
}

// The parameter is the whole argument string, and the test names are made from it too.
class RefusedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusedRun, EndsWithStatusTwoAndWritesNothing) {
  const Outcome outcome = run(GetParam());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
}

// The refusal is one line on standard error.
TEST_P(RefusedRun, SaysWhyInOneLine) {
  // The shell applies redirections from left to right: standard error takes the pipe first, then
  // standard output goes to /dev/null, so outcome.out holds the error text alone.
  const Outcome outcome = run(GetParam(), "C.UTF-8", "2>&1 >/dev/null");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_TRUE(outcome.out.starts_with("quorvel-profile: ")) << outcome.out;
  // One newline in all, together with the one required at the end, means exactly one line.
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
  EXPECT_TRUE(outcome.out.ends_with("\n")) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedRun,
    ::testing::Values("--bogus", "--at 1", "--set 4.phase=7 --at 0,1", "--at 0,1 --limit 3kV",
                      "--pole /nonexistent/pole --at 0,1", "--csv --plot --at 0,1",
                      "--at 0,1 --at 1,1 --limit 5mG --limit 6mG", "--at 0,1 -- --csv",
                      "--pole - --at 0,1 <<< '12 - - - -'",
                      // The grid and its pictures.
                      "--grid 0:10:0,0:5:1", "--grid 0:10:1,0:5:-1", "--grid 0:10:1,5:0:1",
                      "--grid 0:1000:0.1,0:1000:0.1 --map", "--grid 0:10:1f,0:5:1", "--grid 0:10:1",
                      "--grid 0:10:1,0:5:1 --at 0,1", "--map --at 0,1",
                      "--grid 0:10:1,0:5:1 --svg /nonexistent/folder/map.svg", "--grid 0:10:1,0:5:1 --svg /tmp",
                      "--grid 0:10:1,0:5:1 --map --field e", "--grid 0:10:1,0:5:1 --map --levels 1,0,5",
                      "--grid 0:10:1,0:5:1 --log --map", "--grid 0:10:1,0:5:1 --map --csv", "--at 0,1 --svg map.svg",
                      // Slips.
                      "--set 1.diameter=28.1 --at 0,1", "--set 7.phase=120.5 --at 0,1",
                      // Section files.
                      "--section /nonexistent.csv --at 0,1", "--section / --at 0,1",
                      "--section - --at 0,1 <<< 'x,y' '1,high'", "--section - --at 0,1 <<< 'x,y,diameter' '0,10,28.1'",
                      "--section - --write-section /nonexistent/w.csv <<< 'x,y' '0,-1'"),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(
    GroundedWires, RefusedRun,
    ::testing::Values("--section - --at 0,1 --earth-resistivity -1 <<< 'x,y,amps,kv,diameter_mm' '0,10,400,69,20'",
                      "--section - --at 0,1 <<< 'x,y,diameter_mm,resistance_ohm_km' '0,10,10,0.5'",
                      "--section - --at 0,1 <<< 'x,y,diameter_mm,resistance_ohm_km,gmr_mm' '0,10,10,0.5,6'",
                      "--conductors --at 0,1"),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param); });

// A section file from standard input, its conductors written back to a
// file and that file read again: the same rows.
TEST(ProfileBinary, ReadsASectionFromStandardInputAndWritesItBack) {
  const std::string written = ::testing::TempDir() + "/written-section.csv";
  const Outcome first = run("--section - --write-section " + written +
                            " --at 0,1 --at 3,1 --csv <<< 'name,x,y,amps,kv,diameter_mm' 'A,0,10,400,69,20' "
                            "'B,3,10,400,69,20'");
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.out.find(",ok\n"), std::string::npos) << first.out;
  const Outcome again = run("--section " + written + " --at 0,1 --at 3,1 --csv");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  std::remove(written.c_str());
}

// --conductors writes the conductors, not points, and needs none.
TEST(ProfileBinary, WritesOneRowPerConductor) {
  const Outcome outcome =
      run("--section - --conductors --csv <<< 'name,x,y,amps,kv,diameter_mm,resistance_ohm_km,gmr_mm' "
          "'A,0,10,400,69,20,,' 'SW,0,14,,0,10,0.5,4'");
  EXPECT_EQ(outcome.status, 0);
  const std::vector<std::string> rows = ::quorvel::profile::testing::linesOf(outcome.out);
  ASSERT_EQ(rows.size(), 3U) << outcome.out;
  EXPECT_EQ(rows[0], "conductor,amps,phase,max_gradient_kV_cm,average_gradient_kV_cm");
  EXPECT_TRUE(rows[1].starts_with("A,400,0,")) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("SW,")) << rows[2];
  EXPECT_FALSE(rows[2].starts_with("SW,0,")) << rows[2];
}

TEST(ProfileBinary, WritesTheCsvHeaderAndOneRowPerPoint) {
  const Outcome outcome = run("--csv --from -1 --to 1 --step 1 --height 1");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out.starts_with(::quorvel::profile::testing::csvHeaderOf("m") + "\n")) << outcome.out;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 4);
}

// --check: status 3 when either field exceeds its limit at some point, 0
// when neither does (and without --check whatever the field).
struct CheckCase {
  std::string arguments;
  int status;
};

class ProfileCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ProfileCheck, EndsWithTheStatusOfTheLimit) {
  const Outcome outcome = run(GetParam().arguments);
  EXPECT_EQ(outcome.status, GetParam().status) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Limits, ProfileCheck,
                         ::testing::Values(CheckCase{"--check --from -30 --to 30 --step 1 --limit 3mG", 3},
                                           CheckCase{"--check --from -30 --to 30 --step 1 --limit 0.2kV/m", 3},
                                           CheckCase{"--check --grid -30:30:1,0:20:1 --csv --limit 3mG", 3},
                                           CheckCase{"--check --from -30 --to 30 --step 1", 0},
                                           CheckCase{"--check --at 100,1 --limit 3mG", 0},
                                           CheckCase{"--from -30 --to 30 --step 1 --limit 3mG", 0}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.arguments); });

// One rule of --clearance in every kind of run: a point within it of a
// conductor's surface is left out of the verdict, so that the same point
// by --at, in a profile or in a grid gives the same status (4 when it is
// the only one: a check that judged no point, which it says), and 3 once
// the clearance lets it in.
TEST(ProfileBinary, JudgesOnlyThePointsBeyondTheClearanceInEveryKindOfRun) {
  char folder[] = "/tmp/quorvel-clearance-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string one = std::string(folder) + "/one.csv";
  const std::string bare = std::string(folder) + "/bare.csv";
  std::ofstream(one) << "name,x,y,amps,kv,diameter\nA,0,10,1000,0,0.02\n";
  std::ofstream(bare) << "name,x,y,amps,kv\nA,0,-1,100,0\n";
  struct Case {
    std::string arguments;
    int status;
  };
  // 4000 mG half a meter above the wire, twice the default limit.
  const std::string near = "--check --section " + one;
  for (const Case& c : {
           Case{near + " --at 0,10.5", 4},
           Case{near + " --at 0,10.5 --clearance 0.4", 3},
           Case{near + " --from -0.5 --to 0.5 --step 0.5 --height 10.5", 4},
           Case{near + " --from -0.5 --to 0.5 --step 0.5 --height 10.5 --clearance 0", 3},
           Case{near + " --grid -0.5:0.5:0.5,10.5:10.6:0.1", 4},
           Case{near + " --grid -0.5:0.5:0.5,10.5:10.6:0.1 --clearance 0", 3},
           Case{near + " --grid -30:30:1,0:20:1 --clearance 1000", 4},
           // Every point inside a conductor, or beyond range.
           Case{"--check --section " + bare + " --at 0,1 --radius 1000", 4},
           Case{"--check --set 1.amps=3e38 --from -5 --to 5 --step 1", 4},
       }) {
    const Outcome outcome = run(c.arguments, "C.UTF-8", "2>&1 >/dev/null");
    EXPECT_EQ(outcome.status, c.status) << c.arguments;
    EXPECT_EQ(outcome.out, c.status == 4 ? "quorvel-profile: --check: no point was checked: each is inside a "
                                           "conductor, beyond range or within --clearance of a conductor's surface\n"
                                         : "")
        << c.arguments;
  }
  EXPECT_THAT(run(near + " --at 0,10.5 --at 0,1").out,
              ::testing::HasSubstr("\n  1 point within 1.00 m of a conductor's surface left out of the highest values "
                                   "and the check (--clearance)\n"));
  std::remove(one.c_str());
  std::remove(bare.c_str());
  rmdir(folder);
}

TEST(ProfileBinary, WritesTheCsvRowsBesideAnSvgChart) {
  char folder[] = "/tmp/quorvel-svg-csv-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string picture = std::string(folder) + "/chart.svg";
  const Outcome outcome = run("--csv --from -1 --to 1 --step 1 --svg " + picture);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 4) << outcome.out;
  EXPECT_EQ(std::remove(picture.c_str()), 0);
  rmdir(folder);
}

TEST(ProfileBinary, LeavesTheElectricColumnsOfAPointBelowTheGroundEmpty) {
  const Outcome outcome = run("--csv --at 2,-1 --pole - <<< '1 - - - - 230 30mm 2 18in'");
  EXPECT_EQ(outcome.status, 0);
  const ::quorvel::testing::CsvRow row = ::quorvel::testing::csvRows(outcome.out).at(0);
  for (const quorvel::profile::QuantityRow& entry : quorvel::profile::quantitiesShown(false)) {
    EXPECT_EQ(::quorvel::testing::cell(row, entry.csvName).empty(), entry.electric) << entry.csvName;
  }
  EXPECT_EQ(::quorvel::testing::cell(row, "conductor"), "0");
  EXPECT_EQ(::quorvel::testing::cell(row, "status"), "below-ground");
  EXPECT_EQ(outcome.out.find("NaN"), std::string::npos) << outcome.out;
}

TEST(ProfileBinary, ReadsThePoleFromStandardInput) {
  const Outcome outcome = run("--pole - --at 3.5f,30f --csv <<< '7 - 100 -2 -'");
  EXPECT_EQ(outcome.status, 0);
  // Slot 7 moved to 2 m out: the point is no longer inside it.
  const std::vector<::quorvel::testing::CsvRow> rows = ::quorvel::testing::csvRows(outcome.out);
  ASSERT_EQ(rows.size(), 1U) << outcome.out;
  EXPECT_EQ(::quorvel::testing::cell(rows[0], "conductor"), "0") << outcome.out;
  EXPECT_EQ(::quorvel::testing::cell(rows[0], "status"), "ok") << outcome.out;
}

struct UnreadablePole {
  const char* name;
  const char* arguments;
  const char* message;
};

class UnreadablePoleFile : public ::testing::TestWithParam<UnreadablePole> {};

// Standard input is a pole file like any other: a folder, or closed, is
// refused as one that cannot be opened.
TEST_P(UnreadablePoleFile, IsRefusedWithStatusTwoAndWhy) {
  const Outcome outcome = run(std::string("--at 0,1 ") + GetParam().arguments, "C.UTF-8", "2>&1 >/dev/null");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, std::string("quorvel-profile: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Poles, UnreadablePoleFile,
    ::testing::Values(
        UnreadablePole{"Missing", "--pole /nonexistent/pole",
                       "--pole /nonexistent/pole: cannot be opened: No such file or directory"},
        UnreadablePole{"AFolder", "--pole /", "--pole /: cannot be opened: Is a directory"},
        UnreadablePole{"StandardInputAFolder", "--pole - </", "--pole -: cannot be opened: Is a directory"},
        UnreadablePole{"StandardInputClosed", "--pole - <&-", "--pole -: cannot be opened: standard input is closed"},
        // Open for writing only: every read fails.
        UnreadablePole{"StandardInputUnreadable", "--pole - 0>/dev/null",
                       "standard input: cannot be read: Bad file descriptor"}),
    [](const auto& info) { return std::string(info.param.name); });

// An overhead conductor at the ground is named on standard error; the run
// goes on.
TEST(ProfileBinary, WarnsOfAConductorAtTheGroundAndGoesOn) {
  const Outcome outcome = run("--set 7.height=0 --at 0,1 --csv", "C.UTF-8", "2>&1 >/dev/null");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out,
            "quorvel-profile: warning: the left distribution conductor (slot 7) is at or below the ground (height 0 "
            "m): its magnetic field is counted, it takes no part in the electric field\n");
  EXPECT_EQ(run("--set 7.height=0 --at 0,1 --csv").out.find("x_m,"), 0U) << "the output is written";
}

// A run refused for a file it cannot write says only that: the warning of
// the conductor at the ground waits until every refusal is passed.
TEST(ProfileBinary, PrintsOnlyTheRefusalOfARefusedRun) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  for (const Case& refused : {
           Case{"--from -5 --to 5 --step 1 --svg /nonexistent/x.svg",
                "--svg /nonexistent/x.svg: cannot be written: No such file or directory"},
           Case{"--grid -5:5:1,0:3:1 --png /nonexistent/m.png",
                "--png /nonexistent/m.png: cannot be written: No such file or directory"},
           Case{"--at 0,1 --write-section /nonexistent/s.csv",
                "--write-section /nonexistent/s.csv: cannot be written: No such file or directory"},
       }) {
    const Outcome outcome = run(std::string("--set 7.height=0 ") + refused.arguments, "C.UTF-8", "2>&1 >/dev/null");
    EXPECT_EQ(outcome.status, 2) << refused.arguments;
    EXPECT_EQ(outcome.out, std::string("quorvel-profile: ") + refused.message + "\n");
  }
}

// A full disk: one line saying so, and status 1.
TEST(ProfileBinary, ReportsAWriteErrorInOneLine) {
  // Writing to /dev/full fails with "No space left on device". The three runs cover a short table,
  // 20001 CSV rows and the help text, so the error must be noticed whether it comes midway or only
  // when the last buffer is flushed.
  for (const char* arguments : {"--at 0,1", "--from -100 --to 100 --step 0.01 --csv", "--help"}) {
    const Outcome outcome = run(arguments, "C.UTF-8", "2>&1 >/dev/full");
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_EQ(outcome.out, "quorvel-profile: cannot write the output: No space left on device\n") << arguments;
  }
}

// Nothing but the output on standard error's side when it is not a terminal.
TEST(ProfileBinary, DrawsNoProgressBarWhenStandardErrorIsNoTerminal) {
  const Outcome outcome = run("--from -500 --to 500 --step 0.002 --csv >/dev/null", "C.UTF-8", "2>&1");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "");
}

TEST(ProfileBinary, DrawsInBlockCharactersUnderUtf8AndInAsciiOtherwise) {
  const std::string arguments = "--plot --from -10 --to 10 --step 1 --height 1";
  const Outcome utf8 = run(arguments);
  EXPECT_EQ(utf8.status, 0);
  EXPECT_NE(utf8.out.find("█"), std::string::npos);
  EXPECT_NE(utf8.out.find("µT"), std::string::npos);
  const Outcome ascii = run(arguments, "C");
  EXPECT_EQ(ascii.status, 0);
  // Every byte of a multi-byte UTF-8 character has its top bit set, so no such byte means pure
  // ASCII.
  EXPECT_TRUE(std::all_of(ascii.out.begin(), ascii.out.end(), [](char c) { return (c & 0x80) == 0; }));
  EXPECT_NE(ascii.out.find("# maximum field"), std::string::npos);
  EXPECT_NE(ascii.out.find(" uT"), std::string::npos);
}

// Out of a terminal the map is drawn in shades of plain characters; without
// UTF-8, in ASCII alone.
TEST(ProfileBinary, DrawsTheMapInPlainCharactersOutOfATerminal) {
  // The 300 A on slot 7 raise the field near it enough to need the top shade; 2000 mG is 200 µT,
  // at 10 mG to the microtesla.
  const std::string arguments = "--grid -20:20:0.5,0:25:1 --set 7.amps=300 --map";
  const Outcome utf8 = run(arguments);
  EXPECT_EQ(utf8.status, 0);
  // The escape character opens every terminal color sequence, and popen's pipe is not a terminal.
  EXPECT_EQ(utf8.out.find('\033'), std::string::npos);
  EXPECT_NE(utf8.out.find("@@ ≥2000 mG 200 µT"), std::string::npos) << utf8.out;
  const Outcome ascii = run(arguments, "C");
  EXPECT_EQ(ascii.status, 0);
  EXPECT_TRUE(std::all_of(ascii.out.begin(), ascii.out.end(), [](char c) { return (c & 0x80) == 0; })) << ascii.out;
  EXPECT_NE(ascii.out.find("@@ >=2000 mG 200 uT"), std::string::npos) << ascii.out;
}

// The options --help shows are the options of the parser's table, no more
// and no fewer.
TEST(ProfileBinary, HelpShowsExactlyTheOptionsOfTheTable) {
  const Outcome help = run("--help");
  ASSERT_EQ(help.status, 0);
  std::set<std::string> shown;
  const std::regex option("--[a-z][a-z-]*");
  for (auto match = std::sregex_iterator(help.out.begin(), help.out.end(), option); match != std::sregex_iterator();
       ++match) {
    shown.insert(match->str());
  }
  const std::vector<std::string> names = quorvel::profile::optionNames();
  EXPECT_EQ(shown, std::set<std::string>(names.begin(), names.end()));
}

// --write-section - writes the section to standard output, which reads back
// through --section -; with points, conductors or a search of phasings
// standard output is theirs, and "-" is refused rather than made a file.
TEST(ProfileBinary, WritesASectionToStandardOutputWhenItCarriesNothingElse) {
  const std::string file = ::testing::TempDir() + "/dash-one.csv";
  std::ofstream(file) << "name,x,y,amps,kv,diameter\nA,0,10,100,0,0.02\n";
  const Outcome piped =
      run("--section " + file + " --write-section - | " + QUORVEL_PROFILE_BINARY + " --section - --at 0,1 --csv");
  EXPECT_EQ(piped.status, 0);
  EXPECT_NE(piped.out.find("\n0,1,22.22222222222222,"), std::string::npos) << piped.out;
  for (const std::string more : {"--at 0,1", "--conductors", "--scenario a --scenario b --at 0,1"}) {
    const Outcome refused = run("--section " + file + " --write-section - " + more, "C.UTF-8", "2>&1");
    EXPECT_EQ(refused.status, 2) << more;
    EXPECT_TRUE(refused.out.starts_with("quorvel-profile: --write-section -: ")) << refused.out;
  }
  EXPECT_FALSE(std::ifstream("-").good());
}

// Standard input holds one file: given twice to one run, it is refused
// rather than read as an empty second file.
TEST(ProfileBinary, RefusesStandardInputGivenTwiceToOneRun) {
  const std::string file = ::testing::TempDir() + "/twice-one.csv";
  std::ofstream(file) << "name,x,y,amps,kv,diameter\nA,0,10,100,0,0.02\n";
  for (const std::string twice : {"--section - --section -", "--pole - --section -", "--section - --pole -"}) {
    const Outcome refused = run(twice + " --at 0,1 < " + file, "C.UTF-8", "2>&1");
    EXPECT_EQ(refused.status, 2) << twice;
    EXPECT_THAT(refused.out, ::testing::EndsWith(" -: standard input holds one file: give - once among --pole and "
                                                 "--section\n"))
        << twice;
  }
}

TEST(ProfileBinary, AnswersHelpAndVersion) {
  // Standard error is thrown away here, so both answers must come on standard output.
  const Outcome help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quorvel-profile")) << help.out;
  const Outcome version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("quorvel-profile ")) << version.out;
}

}  // namespace
