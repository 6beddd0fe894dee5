#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "profile_binary.h"
#include "section/section_columns.h"

// --write-section through the built program: the file it writes names
// every column the reader knows and reads back to the same conductors,
// fields and induced currents.

namespace {

using ::quorvel::profile::testing::Outcome;
using ::quorvel::profile::testing::runProfile;

// Shield wires with a resistance and a gmr (in miles and inches, so that
// the written meters and kilometres carry every digit), a neutral whose
// current is given, bundles of two circuits, a shielded cable below the
// ground and a name that needs quoting.
constexpr const char* kLine =
    "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,bundle,bundle_diameter_in,shielded,resistance_ohm_mi,gmr_in\n"
    "\"A, west\",west,-24,60,812.5,0,345,1.108,2,18,,,\n"
    "B,west,-24,80,812.5,-120,345,1.108,2,18,,,\n"
    "C,west,-24,100,812.5,120,345,1.108,2,18,no,,\n"
    "a,east,24,60,640,0,345,1.108,2,18,,,\n"
    "b,east,24,80,640,120,345,1.108,2,18,,,\n"
    "c,east,24,100,640,240,345,1.108,2,18,,,\n"
    "sky-1,,-16,120,,,0,0.5,,,,3.5,0.16\n"
    "sky-2,,16,120,,,0,0.5,,,,3.5,0.16\n"
    "neutral,,0,30,12.5,200,0,0.6,,,,1.2,0.22\n"
    "cable,dist,4,-4,300,30,13.8,1.5,,,yes,,\n";

std::string written(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WrittenSection : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A name of its own for each test, which ctest may run beside the others.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string own = ::testing::TempDir() + "/round-trip-" + name;
    line_ = own + "-line.csv";
    copy_ = own + "-copy.csv";
    std::ofstream(line_) << kLine;
    std::remove(copy_.c_str());
    const Outcome wrote = runProfile("--section " + line_ + " " + GetParam() + " --write-section " + copy_);
    ASSERT_EQ(wrote.status, 0);
  }

  [[nodiscard]] bool inFeet() const { return GetParam().find("--units ft") != std::string::npos; }

  std::string line_, copy_;
};

TEST_P(WrittenSection, NamesEveryColumnOfTheReaderInItsOrder) {
  const std::string text = written(copy_);
  std::string header;
  std::string givenOnly;
  for (const quorvel::section::SectionColumn& column : quorvel::section::sectionColumns()) {
    std::string& names = quorvel::section::isWrittenWhenGiven(column) ? givenOnly : header;
    names += (names.empty() ? "" : ",") + quorvel::section::writtenHeaderName(column);
  }
  EXPECT_EQ(
      header,
      "name,circuit,x,y,amps,phase,current_phase,kv,diameter,bundle,bundle_diameter,shielded,resistance_ohm_km,gmr");
  // A line without sheaths or open conductors is written without their columns.
  EXPECT_EQ(givenOnly, "sheath_of,bonding,open");
  if (inFeet()) {
    header =
        "name,circuit,x_ft,y_ft,amps,phase,current_phase,kv,diameter_in,bundle,bundle_diameter_in,shielded,resistance_"
        "ohm_km,"
        "gmr_in";
  }
  EXPECT_EQ(text.substr(0, text.find('\n')), header);
}

// In feet, the lengths typed in feet and inches come back as typed.
TEST_P(WrittenSection, WritesTheLengthsOfItsUnitAsTyped) {
  const std::string text = written(copy_);
  const std::string row = inFeet() ? "\nB,west,-24,80,812.5,-120,,345,1.108,2,18,no,,\n"
                                   : "\nB,west,-7.315200000000001,24.384,812.5,-120,,345,0.0281432,2,0.4572,no,,\n";
  EXPECT_NE(text.find(row), std::string::npos) << text;
  EXPECT_NE(text.find(inFeet() ? "\nsky-1,,-16,120,,,,0,0.5,1,,no,2.174799172830669,0.16\n" : "\nsky-1,,-4.8768,"),
            std::string::npos)
      << text;
}

TEST_P(WrittenSection, ReadsBackToTheSameConductorsAndInducedCurrents) {
  const Outcome first = runProfile("--section " + line_ + " " + GetParam() + " --conductors");
  const Outcome again = runProfile("--section " + copy_ + " " + GetParam() + " --conductors");
  ASSERT_EQ(first.status, 0);
  EXPECT_NE(first.out.find("sky-1"), std::string::npos) << first.out;
  EXPECT_EQ(again.out, first.out);
}

TEST_P(WrittenSection, ReadsBackToTheSameFieldsToTheLastDigit) {
  const std::string points = " --at -60,1 --at -7.3,1 --at 0,1 --at 3,18 --at 25.5,1 --at 60,1 --at 1.2,-3 --csv";
  const Outcome first = runProfile("--section " + line_ + " " + GetParam() + points);
  const Outcome again = runProfile("--section " + copy_ + " " + GetParam() + points);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 8) << first.out;
  EXPECT_EQ(again.out, first.out);
}

// The written file of a written file is the same file: nothing is lost or
// changed by a second pass.
TEST_P(WrittenSection, WritesItselfAgainUnchanged) {
  const std::string twice = copy_ + "-twice.csv";
  ASSERT_EQ(runProfile("--section " + copy_ + " " + GetParam() + " --write-section " + twice).status, 0);
  EXPECT_EQ(written(twice), written(copy_));
}

INSTANTIATE_TEST_SUITE_P(Earths, WrittenSection,
                         ::testing::Values("", "--earth-resistivity 1000 --frequency 50", "--units ft"));

}  // namespace
