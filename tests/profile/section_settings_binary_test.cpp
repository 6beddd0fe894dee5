/*
 * Writes a small circuit to a temporary CSV file, starts the program on it with options that
 * change conductors, and compares exit status and printed text. Accepted changes are checked by
 * equivalence: the changed run must print what a run of an already changed file prints, or what
 * the same change in another unit prints, and must differ from the unchanged run. Refused changes
 * are checked by exit status 2 and the exact message. The pole's scaling compares parsed CSV cells
 * instead, as it needs a ratio.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// --set NAME.COLUMN=VALUE and --scale-amps through the built program: the
// section's conductors changed as the file would change them, and the
// slips that used to change something else refused.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// A three-phase circuit with a grounded wire whose current is induced.
std::string circuitFile(const std::string& amps) {
  // The three phases share one magnitude, so setting the circuit "one" or scaling the currents can
  // be matched by another call with a different amps text. SW leaves circuit, amps and phase
  // empty, so a setting made through "one" does not reach it.
  return "name,circuit,x,y,amps,phase,kv,diameter_mm,resistance_ohm_km,gmr_mm\n"
         "A,one,-5,10," +
         amps +
         ",0,115,28.1,,\n"
         "B,one,0,10," +
         amps +
         ",-120,115,28.1,,\n"
         "C,one,5,10," +
         amps +
         ",120,115,28.1,,\n"
         "SW,,0,15,,,0,9.5,0.5,3.7\n";
}

// Must be called from a running test, because current_test_info() is null outside one. The test's
// name goes into the file name to keep parameterized cases, which may run at the same time, from
// overwriting each other's files.
std::string written(std::string name, const std::string& text) {
  name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name;
  // Parameterized test names contain '/', which would otherwise read as a directory. The
  // replacement comes before TempDir() is joined on, so the path's real separators survive.
  std::replace(name.begin(), name.end(), '/', '-');
  const std::string path = ::testing::TempDir() + "/" + name;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program is started on it.
  std::ofstream(path) << text;
  return path;
}

// Starts with a space because it is appended directly to the other options.
const std::string kPoints = " --at 0,1 --at 7,1 --csv";

// One change and the phase current it should amount to. For "a load case after a setting", 1000 A
// is first set to 500 A and then scaled by 3.2, giving 1600 A.
struct SameRun {
  const char* what;
  std::string changed;  // options given with the file of 1000 A
  std::string amps;     // the file of the run it equals
};

class SameRuns : public ::testing::TestWithParam<SameRun> {};

// A change on the command line gives the run of the file changed so.
TEST_P(SameRuns, GiveTheRunOfTheFileChangedSo) {
  const std::string given = written("settings-given.csv", circuitFile("1000"));
  const std::string wanted = written("settings-wanted.csv", circuitFile(GetParam().amps));
  const Outcome changed = runProfile("--section " + given + " " + GetParam().changed + kPoints);
  const Outcome expected = runProfile("--section " + wanted + kPoints);
  // Without this, two runs that both failed and printed nothing would compare as equal.
  EXPECT_EQ(changed.status, 0);
  EXPECT_EQ(changed.out, expected.out);
  // Guards against an ignored option: the changed output must also differ from that of the
  // untouched file.
  EXPECT_NE(changed.out, runProfile("--section " + given + kPoints).out);
  std::remove(given.c_str());
  std::remove(wanted.c_str());
}

// The phrases go through nameOf because gtest accepts just letters, digits and underscores in a
// case name, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Sections, SameRuns,
    ::testing::Values(SameRun{"a circuit by name", "--set one.amps=1600", "1600"},
                      SameRun{"each conductor by name", "--set A.amps=1600 --set B.amps=1.6e3 --set C.amps=1600",
                              "1600"},
                      SameRun{"the last setting of a conductor", "--set one.amps=5 --set one.amps=1600", "1600"},
                      SameRun{"a load case", "--scale-amps 1.6", "1600"},
                      SameRun{"a load case after a setting", "--set one.amps=500 --scale-amps 3.2", "1600"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.what); });

// A column named as a header names it, its value read as its cell would be.
TEST(SectionSettings, ReadTheValueAsTheFilesCell) {
  const std::string given = written("settings-columns.csv", circuitFile("1000"));
  // -20 ft is -20 * 0.3048 = -6.096 m, the value set in the second run. The gmr setting repeats
  // the file's 3.7 under the column name without its unit, so it must leave the result as it was.
  const Outcome inFeet = runProfile("--section " + given + " --set A.x_ft=-20 --set SW.gmr=3.7mm" + kPoints);
  const Outcome inMeters = runProfile("--section " + given + " --set A.x=-6.096m" + kPoints);
  EXPECT_EQ(inFeet.status, 0);
  EXPECT_EQ(inFeet.out, inMeters.out);
  EXPECT_NE(inFeet.out, runProfile("--section " + given + kPoints).out);
  std::remove(given.c_str());
}

// The pole's currents scale too, the neutral's return current with them.
TEST(SectionSettings, ScaleThePolesCurrents) {
  const std::vector<::quorvel::testing::CsvRow> once = ::quorvel::testing::csvRows(runProfile("--at 3,1 --csv").out);
  const std::vector<::quorvel::testing::CsvRow> twice =
      ::quorvel::testing::csvRows(runProfile("--at 3,1 --csv --scale-amps 2").out);
  // The rows are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(once.size(), 1U);
  ASSERT_EQ(twice.size(), 1U);
  const double b = std::stod(::quorvel::testing::cell(once[0], "resultant_mG"));
  EXPECT_NEAR(std::stod(::quorvel::testing::cell(twice[0], "resultant_mG")), 2 * b, 2 * b * 1e-6);
  // The electric field follows from the voltages, which scaling the currents leaves alone, so the
  // cells must match as text with no tolerance.
  EXPECT_EQ(::quorvel::testing::cell(twice[0], "e_resultant_kV_m"),
            ::quorvel::testing::cell(once[0], "e_resultant_kV_m"));
}

struct RefusedSetting {
  const char* what;
  std::string options;
  std::string message;  // after "quorvel-profile: "
};

class RefusedSettings : public ::testing::TestWithParam<RefusedSetting> {};

TEST_P(RefusedSettings, AreRefusedInOneLine) {
  const std::string given = written("settings-refused.csv", circuitFile("1000"));
  std::string options = GetParam().options;
  // The path depends on the running test, so the table holds the placeholder FILE, four characters
  // long, and the first occurrence is replaced here. Cases without a section have no placeholder
  // and run as written.
  if (const std::size_t at = options.find("FILE"); at != std::string::npos) {
    options.replace(at, 4, given);
  }
  // The order of the redirections matters: stderr is first sent to the captured output, then
  // stdout is discarded. Reversed, both would be discarded and no message could be compared.
  const Outcome outcome = runProfile(options + " --at 0,1 2>&1 >/dev/null", "C.UTF-8", "");
  EXPECT_EQ(outcome.status, 2);
  // Equality over the whole captured text also proves that nothing is printed before or after the
  // one line.
  EXPECT_EQ(outcome.out, "quorvel-profile: " + GetParam().message + "\n");
  std::remove(given.c_str());
}

// The first two cases differ just in option order and expect the same message, so the check on
// slots cannot depend on --section having been read before --set.
INSTANTIATE_TEST_SUITE_P(
    Sections, RefusedSettings,
    ::testing::Values(
        RefusedSetting{"a slot with a section and no pole", "--section FILE --set 1.amps=1600",
                       "--set 1.amps=1600: changes slot 1 of the pole, which takes part with --section only when "
                       "--pole is given: to change a section's conductors, name the conductor or its circuit and a "
                       "column of the section file, as --set NAME.COLUMN=VALUE (for example A1.amps=1600)"},
        RefusedSetting{"a slot before the section", "--set 1.amps=1600 --section FILE",
                       "--set 1.amps=1600: changes slot 1 of the pole, which takes part with --section only when "
                       "--pole is given: to change a section's conductors, name the conductor or its circuit and a "
                       "column of the section file, as --set NAME.COLUMN=VALUE (for example A1.amps=1600)"},
        RefusedSetting{"a name without a section", "--set A.amps=1",
                       "--set A.amps=1: changes the conductors of a section file by name, and no --section is given: "
                       "a slot of the pole is changed as --set SLOT.FIELD=VALUE"},
        RefusedSetting{"a name of no conductor", "--section FILE --set Q.amps=1",
                       "--set Q.amps=1: no conductor of the section files is named \"Q\" or belongs to a circuit of "
                       "that name"},
        RefusedSetting{"a value the column refuses", "--section FILE --set A.bundle=2.5",
                       "--set A.bundle=2.5: column bundle: \"2.5\" is not a whole number of subconductors from 1 to "
                       "100"},
        RefusedSetting{"a value that is no number", "--section FILE --set one.kv=high",
                       "--set one.kv=high: column kv: \"high\" is not a number"},
        RefusedSetting{"a factor of 0", "--section FILE --scale-amps 0",
                       "--scale-amps 0: expected a factor above 0, for example 1.5"},
        RefusedSetting{"a negative factor", "--scale-amps -2",
                       "--scale-amps -2: expected a factor above 0, for example 1.5"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
