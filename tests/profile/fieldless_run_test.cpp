/*
 * Prepares runs from small CSV texts and checks, case by case, either the warnings on the prepared
 * run or the message of the ProfileError that refuses it. The cases share one set of files and
 * pick their input by their arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plan/options.h"
#include "profile_fixture.h"
#include "values/profile_error.h"

namespace quorvel::profile {
namespace {

using testing::runOf;

// A run whose conductors carry no current and have no voltage has no field
// to give: it is said, and a check of it is refused.
struct FieldlessCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> warnings;
  std::string refusal;  // empty when the run is prepared
};

void PrintTo(const FieldlessCase& c, std::ostream* out) { *out << c.name; }

// The first three files describe the same conductor and differ only in the current or voltage
// column, so a different outcome comes from that column.
const std::vector<std::pair<std::string, std::string>> kFiles{
    {"none.csv", "name,x,y,diameter_mm\na,0,10,30\n"},
    {"amps.csv", "name,x,y,amps,diameter_mm\na,0,10,100,30\n"},
    {"kv.csv", "name,x,y,kv,diameter_mm\na,0,10,230,30\n"},
    {"towers.csv", "line,tower,x,y,conductor,height,diameter_mm\nn,1,0,0,a,25,30\nn,2,0,300,a,25,\n"},
    {"wires.csv", "name,x,y,z\nw,0,0,10\nw,0,100,10\n"},
    {"loads.csv", "time,n\n0,100\n1,200\n"},
};

// Used whole as the warning and again inside the refusal of --check, so a new wording has to suit
// both.
const std::string kFieldless =
    "no conductor carries a current or has a voltage (columns amps and kv): every field is 0";

class FieldlessRun : public ::testing::TestWithParam<FieldlessCase> {};

TEST_P(FieldlessRun, IsSaidAndNotChecked) {
  const FieldlessCase& c = GetParam();
  try {
    const ProfileRun run = runOf(c.args, kFiles);
    // Fails a run that was prepared though a refusal is expected; an unexpected refusal fails in
    // the handler, where its message is compared with an empty string.
    EXPECT_TRUE(c.refusal.empty()) << "prepared";
    EXPECT_EQ(run.warnings, c.warnings);
  } catch (const ProfileError& refused) {
    EXPECT_EQ(std::string(refused.what()), c.refusal);
  }
}

// The towers alone give the warning, but with loads.csv and --check they must pass without one,
// although towers.csv itself has no amps column. GoogleTest needs the case names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Runs, FieldlessRun,
    ::testing::Values(
        FieldlessCase{"SectionWithoutCurrentOrVoltage", {"--section", "none.csv", "--at", "0,1"}, {kFieldless}, ""},
        FieldlessCase{"ItsCheck",
                      {"--section", "none.csv", "--at", "0,1", "--check"},
                      {},
                      "--check: " + kFieldless + ", so there is nothing to check"},
        FieldlessCase{"SectionWithACurrent", {"--section", "amps.csv", "--at", "0,1", "--check"}, {}, ""},
        FieldlessCase{"SectionWithAVoltage", {"--section", "kv.csv", "--at", "0,1", "--check"}, {}, ""},
        FieldlessCase{"WiresWithoutCurrentOrVoltage", {"--wires", "wires.csv", "--at", "0,1,1"}, {kFieldless}, ""},
        FieldlessCase{"TowersWithoutCurrentOrVoltage", {"--towers", "towers.csv", "--at", "0,1,1"}, {kFieldless}, ""},
        FieldlessCase{"TowersCheckedFromALoadFile",
                      {"--towers", "towers.csv", "--at", "0,1,1", "--loads", "loads.csv", "--check"},
                      {},
                      ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::profile
