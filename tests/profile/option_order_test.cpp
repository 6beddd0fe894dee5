/*
 * Runs the built program through runProfile with a section or pole path that cannot be opened and
 * one option whose value does not read, and compares the exit status and the whole of the error
 * text. A case passes when the message speaks of the value, so a change that opens files earlier
 * shows up here as a message about the path. Each case is a row of the table at the end, tried
 * once per missing file. The messages are compared word for word, so rewording one in the program
 * means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "profile_binary.h"

// Every option's value is read as the option is given: one that does not
// read is refused by its name before any file is opened, so that a missing
// pole or section file is not what the refusal speaks of.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// One bad option value. The name becomes the suffix of the test's name, so it must be unique in
// the table and hold letters, digits or underscores.
struct RefusedValue {
  // Written without a leading space, which the test puts between the missing file and these
  // options.
  std::string name;
  std::string options;
  std::string message;  // after "quorvel-profile: "
};

class ValueRefusedBeforeFiles : public ::testing::TestWithParam<RefusedValue> {};

TEST_P(ValueRefusedBeforeFiles, NamesTheOptionNotTheMissingFile) {
  // Each literal is copied into a std::string, so that the + below joins strings rather than
  // adding to a pointer.
  for (const std::string missing : {"--section /nonexistent/missing.csv", "--pole /nonexistent/pole.txt"}) {
    // The order of the redirections matters: stderr first takes the place of stdout, then stdout
    // is thrown away, so outcome.out holds the error text alone.
    const Outcome outcome = runProfile(missing + " " + GetParam().options, "C.UTF-8", "2>&1 >/dev/null");
    EXPECT_EQ(outcome.status, 2) << missing;
    EXPECT_EQ(outcome.out, "quorvel-profile: " + GetParam().message + "\n") << missing;
  }
}

// The leading space lets these be appended straight after an option's value.
const std::string kGridMap = " --grid 0:10:1,0:5:1 --map";
// The picture's directory is missing as well, so the refusal has to come before the output is
// opened too.
const std::string kChart = " --from 0 --to 10 --step 1 --svg /nonexistent/chart.svg";

// In LevelsOfTheFieldGivenAfter the levels can be judged once --field is known, yet still before
// the file is opened. In LimitOfNoSingle, 1e-50 is below the smallest single above zero (about
// 1.4e-45).
INSTANTIATE_TEST_SUITE_P(
    Options, ValueRefusedBeforeFiles,
    ::testing::Values(
        RefusedValue{"EarthResistivity", "--earth-resistivity abc --at 0,1",
                     "--earth-resistivity abc: expected a resistivity from 1 to 100000 ohm-m, the range of the "
                     "earth-return form"},
        RefusedValue{"Limit", "--limit 3kV --at 0,1",
                     "--limit 3kV: \"3kV\" is not public, occupational or a value with the unit mG, uT or µT (e.g. "
                     "250mG), or kV/m or V/m (e.g. 5kV/m)"},
        RefusedValue{"LimitOfNoSingle", "--limit 1e-50mG --at 0,1",
                     "--limit 1e-50mG: \"1e-50\" is too small: it stores as 0 in single precision"},
        RefusedValue{"TwoMagneticLimits", "--limit 5mG --limit 6mG --at 0,1",
                     "--limit: \"6mG\": a magnetic limit (mG, uT or µT) is given already"},
        RefusedValue{"Levels", "--levels 1,0,5" + kGridMap, "--levels 1,0,5: \"0\" is not a positive level"},
        RefusedValue{"LevelsOfTheFieldGivenAfter", "--levels 5mG --field e-max" + kGridMap,
                     "--levels 5mG: \"5mG\" is not a number (levels of the electric field are numbers in kV/m, or "
                     "with kV/m or V/m)"},
        RefusedValue{"Size", "--size 100x100" + kChart,
                     "--size 100x100: expected WIDTHxHEIGHT in pixels, 320 to 10000 across and 240 to 10000 up "
                     "(900x480)"},
        RefusedValue{"Dpi", "--dpi 1000" + kChart,
                     "--dpi 1000: expected pixels per inch from 24 to 600 (96, 192, 300)"},
        RefusedValue{"Field", "--field e" + kGridMap,
                     "--field e: expected resultant, max, e-resultant, e-max, an-l5, an-l50, an-bpa-l50, an-bpa-l5, "
                     "an-bpa-fair, ri or both"},
        RefusedValue{"SetValue", "--set 7.amps=abc --at 0,1", "--set 7.amps=abc: \"abc\" is not a number"},
        RefusedValue{"SetSlot", "--set 12.amps=5 --at 0,1", "--set 12.amps=5: the slot must be a number from 1 to 11"},
        RefusedValue{"SetElectricValue", "--set 1.bundle=0 --at 0,1",
                     "--set 1.bundle=0: \"0\" is not a whole number of subconductors from 1 to 16"},
        RefusedValue{"Frequency", "--frequency 55 --at 0,1", "--frequency 55: expected 50 or 60"},
        RefusedValue{"Units", "--units yd --at 0,1", "--units yd: expected m or ft"},
        RefusedValue{"BUnit", "--b-unit G --at 0,1", "--b-unit G: expected mG or uT"},
        RefusedValue{"LimitOn", "--limit-on peak --at 0,1", "--limit-on peak: expected resultant or max"},
        RefusedValue{"Radius", "--radius -1 --at 0,1", "--radius -1: must not be negative"},
        RefusedValue{"At", "--at 1", "--at 1: expected X,Y, for example 24.38,1 or 80f,6f"},
        RefusedValue{"Row", "--row 1 --at 0,1", "--row 1: expected X1,X2, for example -15,15 or -50f,50f"},
        RefusedValue{"Grid", "--grid 0:10", "--grid 0:10: expected X1:X2:DX,Y1:Y2:DY, for example -30:30:0.5,0:25:0.5"},
        RefusedValue{"Step", "--from 0 --to 10 --step 0", "--step 0: must be greater than 0"},
        RefusedValue{"Clearance", "--clearance -1 --grid 0:10:1,0:5:1", "--clearance -1: must not be negative"},
        RefusedValue{"OptimisePhasing", "--optimise-phasing=x --row -5,5",
                     "--optimise-phasing x: expected b, e or both"}),
    [](const ::testing::TestParamInfo<RefusedValue>& info) { return info.param.name; });

}  // namespace
