#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"

// quorvel-profile's progress bar in a real terminal: on standard error, for
// a run of a few seconds, redrawn in place on one row and erased at the end,
// while standard output goes to a file.

namespace quorvel::e2e {
namespace {

bool anyRowHas(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

TEST(ProfileProgress, ShowsTheFractionAndTheTimeLeftThenErasesItself) {
  // Ten million points, so that the run lasts long enough for the bar on a
  // machine of many cores; the rows are counted as they come rather than kept.
  TmuxSession tmux(TmuxOptions{.command = std::string(QUORVEL_PROFILE_BINARY) +
                                          " --from -500 --to 9499.999 --step 0.001 --csv"
                                          " | awk '/\\r/ { bars++ } END { print NR, bars + 0 }' > counts.txt"});
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) {
    return std::count_if(rows.begin(), rows.end(), [](const std::string& r) {
             return r.starts_with("[") && r.find("%  ") != std::string::npos && r.ends_with(" left");
           }) == 1;
  })) << tmux.screenText();
  EXPECT_EQ(tmux.waitForStatus(std::chrono::seconds(60)), 0);
  EXPECT_FALSE(anyRowHas(tmux.screen(), " left")) << tmux.screenText();
  EXPECT_FALSE(anyRowHas(tmux.screen(), "[")) << tmux.screenText();
  // Every point was written, and nothing of the bar went into standard output.
  EXPECT_EQ(tmux.fileText("counts.txt"), "10000001 0\n");
}

// SIGINT (what Ctrl+C sends; the key itself would end the test's wrapper
// shell as well), and the other signals that end the program, take the bar
// off the terminal before the program ends by them.
class ProfileProgressSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProfileProgressSignal, ErasesTheBar) {
  TmuxSession tmux(TmuxOptions{.command = std::string("exec ") + QUORVEL_PROFILE_BINARY +
                                          " --from -500 --to 4499.999 --step 0.001 --csv > profile.csv"});
  ASSERT_TRUE(tmux.waitFor([](const std::vector<std::string>& rows) { return anyRowHas(rows, " left"); }))
      << tmux.screenText();
  tmux.signalProgram(GetParam());
  EXPECT_EQ(tmux.waitForStatus(std::chrono::seconds(30)), 128 + GetParam());
  EXPECT_FALSE(anyRowHas(tmux.screen(), " left")) << tmux.screenText();
  EXPECT_FALSE(anyRowHas(tmux.screen(), "[")) << tmux.screenText();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProfileProgressSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGALRM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace quorvel::e2e
