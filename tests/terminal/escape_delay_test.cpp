/*
 * Checks how escapeWaitFrom turns the text of ESCDELAY into a number of milliseconds. Each row of
 * the table becomes one named test, whose text is handed over as a C string and whose result is
 * compared with the row's number.
 */
#include "terminal/escape_delay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel {
namespace {

struct DelayCase {
  const char* name;
  std::optional<std::string> value;  // nothing: ESCDELAY not set
  int milliseconds;
};

void PrintTo(const DelayCase& c, std::ostream* out) { *out << c.name; }

class EscapeDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(EscapeDelay, GivesTheWaitForTheRestOfASequence) {
  const auto& value = GetParam().value;
  // A null pointer stands for the unset variable, as getenv reports it, which keeps it distinct
  // from an empty text.
  EXPECT_EQ(escapeWaitFrom(value ? value->c_str() : nullptr), std::chrono::milliseconds(GetParam().milliseconds));
}

// Only a text made of digits alone counts. It is read as decimal, so 0300 is 300, and capped at
// 1000; the other rows give 100.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeDelay,
    ::testing::Values(DelayCase{"UnsetIsATenthOfASecond", std::nullopt, 100}, DelayCase{"EmptyIsTheDefault", "", 100},
                      DelayCase{"Milliseconds", "25", 25}, DelayCase{"ZeroTakesEscAtOnce", "0", 0},
                      DelayCase{"LeadingZeros", "0300", 300}, DelayCase{"ASecondIsTheLongest", "1000", 1000},
                      DelayCase{"LongerIsCapped", "5000", 1000},
                      DelayCase{"HugeIsCapped", "99999999999999999999999", 1000},
                      DelayCase{"NegativeIsTheDefault", "-5", 100}, DelayCase{"ASignIsTheDefault", "+5", 100},
                      DelayCase{"BlanksAreTheDefault", " 20", 100}, DelayCase{"AUnitIsTheDefault", "20ms", 100},
                      DelayCase{"AFractionIsTheDefault", "2.5", 100}, DelayCase{"WordsAreTheDefault", "slow", 100}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel
