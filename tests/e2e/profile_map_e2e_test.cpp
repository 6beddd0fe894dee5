#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"

// quorvel-profile --map in a real terminal of a fixed size: as wide as the
// terminal, in 256 colours where the terminal has them, in the 16 basic
// ones otherwise, and in plain characters with NO_COLOR.

namespace quorvel::e2e {
namespace {

constexpr const char* kMap = " --grid -20:20:0.25,0:25:0.5 --set 7.amps=300 --map --limit 50mG";

// The pane running the map with these variables, once it has ended.
struct MapRun {
  std::vector<std::string> rows;
  std::string styled;
};

MapRun mapIn(const std::string& environment, int columns = 64) {
  TmuxSession tmux(TmuxOptions{
      .columns = columns,
      .rows = 60,
      .command = "exec env -u COLORTERM -u NO_COLOR -u COLUMNS " + environment + " " + QUORVEL_PROFILE_BINARY + kMap});
  EXPECT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  EXPECT_TRUE(tmux.waitForText("Summary")) << tmux.screenText();
  return {tmux.screen(), tmux.styledText()};
}

bool anyRowHas(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

// The characters of the widest row above the summary.
std::size_t widestMapRow(const std::vector<std::string>& rows) {
  std::size_t widest = 0;
  for (const std::string& row : rows) {
    if (row == "Summary") {
      break;
    }
    widest = std::max<std::size_t>(widest, std::count_if(row.begin(), row.end(), [](char c) {
                                     return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                                   }));
  }
  return widest;
}

TEST(ProfileMap, DrawsIn256ColoursAsWideAsTheTerminal) {
  const MapRun run = mapIn("TERM=xterm-256color");
  EXPECT_NE(run.styled.find("\033[38;5;"), std::string::npos) << run.styled;
  EXPECT_TRUE(anyRowHas(run.rows, "resultant (mG), default pole with 7.amps=300;")) << run.styled;
  EXPECT_TRUE(anyRowHas(run.rows, "heights 0 m to 25 m")) << run.styled;
  EXPECT_TRUE(anyRowHas(run.rows, " mG 0.5 µT")) << run.styled;
  EXPECT_TRUE(anyRowHas(run.rows, "limit 50 mG 5 µT")) << run.styled;
  EXPECT_LE(widestMapRow(run.rows), 64U) << run.styled;
  // A wider terminal, a wider map.
  EXPECT_GT(widestMapRow(mapIn("TERM=xterm-256color", 120).rows), 64U);
}

TEST(ProfileMap, DrawsInTheSixteenColoursOfAPlainTerminal) {
  const MapRun run = mapIn("TERM=xterm");
  EXPECT_EQ(run.styled.find("38;5;"), std::string::npos) << run.styled;
  EXPECT_NE(run.styled.find("\033[3"), std::string::npos) << run.styled;
}

TEST(ProfileMap, DrawsPlainCharactersWithNoColor) {
  const MapRun run = mapIn("TERM=xterm-256color NO_COLOR=1");
  EXPECT_EQ(run.styled.find("\033["), std::string::npos) << run.styled;
  EXPECT_TRUE(anyRowHas(run.rows, "@@ ≥")) << run.styled;
}

// A terminal shorter than the map: the map is still written whole, and one
// line on standard error says so; a terminal tall enough gets no note.
TEST(ProfileMap, SaysInOneLineWhenTheTerminalIsTooShortForIt) {
  for (const int rows : {10, 70}) {
    SCOPED_TRACE(rows);
    const std::string notes = ::testing::TempDir() + "map-notes-" + std::to_string(rows) + ".txt";
    std::remove(notes.c_str());
    TmuxSession tmux(TmuxOptions{.columns = 64,
                                 .rows = rows,
                                 .command = "exec env -u COLUMNS TERM=xterm-256color " +
                                            std::string(QUORVEL_PROFILE_BINARY) + kMap + " 2>" + notes});
    EXPECT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
    std::ifstream file(notes);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    if (rows == 10) {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
      EXPECT_TRUE(text.starts_with("quorvel-profile: the map is 1")) << text;
      EXPECT_NE(text.find(" lines high and the terminal 10: scroll back"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, "");
    }
  }
}

}  // namespace
}  // namespace quorvel::e2e
