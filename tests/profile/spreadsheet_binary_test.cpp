#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "profile_binary.h"

// Section files as spreadsheets write them, through the built program:
// what it does not know is named on standard error and the run goes on, a
// slip is refused with status 2, and a semicolon-separated file with
// decimal commas gives its comma-separated twin's run.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

const std::string kRun = "--section - --at 0.5,1 --at 7,2 --csv";

TEST(Spreadsheets, NameWhatTheyIgnoreOnceOnStandardErrorAndGoOn) {
  const std::string rows = " <<< 'name,x,y,amps,phase,notes,source' 'A,0,10,400,0,left,survey' 'B,3,10,400,180,,'";
  const Outcome warned = runProfile(kRun + " 2>&1 >/dev/null" + rows, "C.UTF-8", "");
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.out,
            "quorvel-profile: warning: standard input:1: columns ignored, not known to the program: \"notes\", "
            "\"source\"\n");
  const Outcome run = runProfile(kRun + rows);
  const Outcome plain = runProfile(kRun + " <<< 'name,x,y,amps,phase' 'A,0,10,400,0' 'B,3,10,400,180'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, plain.out);
}

TEST(Spreadsheets, WithSemicolonsAndDecimalCommasGiveTheirTwinsRun) {
  const Outcome semicolons = runProfile(kRun +
                                        " <<< 'x;y;amps;phase;kv;diameter_mm;;' '-0,5;10,25;400,5;0;13,8;20,5;;' "
                                        "'3;10,25;400,5;180;13,8;20,5;;'");
  const Outcome commas = runProfile(kRun +
                                    " <<< 'x,y,amps,phase,kv,diameter_mm' '-0.5,10.25,400.5,0,13.8,20.5' "
                                    "'3,10.25,400.5,180,13.8,20.5'");
  EXPECT_EQ(semicolons.status, 0);
  EXPECT_EQ(std::count(commas.out.begin(), commas.out.end(), '\n'), 3) << commas.out;
  EXPECT_EQ(semicolons.out, commas.out);
}

TEST(Spreadsheets, RefuseAMisspeltColumnWithTheOneMeant) {
  const Outcome refused = runProfile(kRun + " 2>&1 >/dev/null <<< 'x,y,amsp' '0,10,400'", "C.UTF-8", "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "quorvel-profile: standard input:1: unknown column \"amsp\": did you mean amps?\n");
}

}  // namespace
