#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile_binary.h"
#include "support/csv_cells.h"
#include "support/test_names.h"

// The current's own angle (current_phase) and a current below 0 through
// the built program: the magnetic field follows the current, the electric
// field the voltage alone.

namespace {

using ::quorvel::profile::testing::runProfile;
using ::quorvel::testing::cell;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;

// Two circuits of 69 kV; the second's middle conductor given three ways.
std::vector<CsvRow> rowsOf(const std::string& header, const std::string& middle) {
  const std::string lines = "'x,y,kv,diameter_mm,phase,amps" + header + "' '-4,10,69,20,0,400" +
                            std::string(header.empty() ? "" : ",") + "' '0,10,69,20,240,400" +
                            std::string(header.empty() ? "" : ",") + "' '4,10,69,20," + middle + "'";
  return csvRows(runProfile("--section - --at 1,1 --at 9,2 --csv <<< " + lines).out);
}

struct SameCurrent {
  const char* what;
  std::string header;
  std::string middle;  // phase,amps[,current_phase]
};

class SameCurrents : public ::testing::TestWithParam<SameCurrent> {};

// A current written as its angle or as its reversal is the same current;
// the voltage stays at its phase.
TEST_P(SameCurrents, GiveTheFieldsOfTheCurrentAtItsOwnAngle) {
  const std::vector<CsvRow> reversed = rowsOf(",current_phase", "120,400,300");
  const std::vector<CsvRow> given = rowsOf(GetParam().header, GetParam().middle);
  const std::vector<CsvRow> forward = rowsOf("", "120,400");
  ASSERT_EQ(given.size(), 2U);
  ASSERT_EQ(reversed.size(), 2U);
  ASSERT_EQ(forward.size(), 2U);
  for (std::size_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(cell(given[i], "resultant_mG"), cell(reversed[i], "resultant_mG")) << i;
    EXPECT_NE(cell(given[i], "resultant_mG"), cell(forward[i], "resultant_mG")) << i;
    EXPECT_EQ(cell(given[i], "e_resultant_kV_m"), cell(forward[i], "e_resultant_kV_m")) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Currents, SameCurrents,
    ::testing::Values(SameCurrent{"a current below 0", "", "120,-400"},
                      SameCurrent{"a current below 0 at its own angle", ",current_phase", "120,-400,120"},
                      SameCurrent{"the angle written another way", ",current_phase", "120,400,-60"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
