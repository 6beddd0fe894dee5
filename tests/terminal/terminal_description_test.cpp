/*
 * Follows a terminal name through three steps: looking up its terminfo entry, deciding whether the
 * screen can be drawn, and choosing a colour depth. The first two groups of tests pass colour
 * counts and entries built by hand, so their results do not depend on the machine. The last group
 * reads the installed terminfo database and needs the entries it names to be present.
 */
#include "terminal/terminfo/terminal_description.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

struct DepthCase {
  const char* name;
  int terminfoColours;
  bool noColour;
  ColourDepth depth;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure instead of the bytes of the struct.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class ColourDepthFor : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ColourDepthFor, FollowsTheColourCountAndNoColor) {
  EXPECT_EQ(colourDepthFor(GetParam().terminfoColours, GetParam().noColour), GetParam().depth);
}

// The cases sit on both sides of the limits: 256 still gives Sixteen, 15 falls to Eight and 2 to
// None, as does -1 for an absent count. The last two use counts that give Sixteen and Eight
// without the flag, so None there comes from the flag alone. The generated test names may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Counts, ColourDepthFor,
                         ::testing::Values(DepthCase{"TwoHundredFiftySix", 256, false, ColourDepth::Sixteen},
                                           DepthCase{"Sixteen", 16, false, ColourDepth::Sixteen},
                                           DepthCase{"Fifteen", 15, false, ColourDepth::Eight},
                                           DepthCase{"Eight", 8, false, ColourDepth::Eight},
                                           DepthCase{"Two", 2, false, ColourDepth::None},
                                           DepthCase{"Absent", -1, false, ColourDepth::None},
                                           DepthCase{"NoColorOverSixteen", 256, true, ColourDepth::None},
                                           DepthCase{"NoColorOverEight", 8, true, ColourDepth::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DescribeTerminal, DrawsWhereTheCursorCanBeAddressed) {
  const TerminalDescription xterm = describeTerminal("xterm-256color", TerminfoEntry{true, 256, true}, false);
  ASSERT_TRUE(xterm.capabilities.has_value());
  EXPECT_TRUE(xterm.capabilities->backgroundColourErase);
  EXPECT_EQ(xterm.capabilities->colours, ColourDepth::Sixteen);
  EXPECT_EQ(xterm.refusal, "");
  // Same entry, last argument changed: the screen is still drawn, but without colours.
  const TerminalDescription plain = describeTerminal("xterm-256color", TerminfoEntry{true, 256, true}, true);
  ASSERT_TRUE(plain.capabilities.has_value());
  EXPECT_EQ(plain.capabilities->colours, ColourDepth::None);
}

TEST(DescribeTerminal, RefusesInOneLineWhereTheScreenCannotBeDrawn) {
  const TerminalDescription dumb = describeTerminal("dumb", TerminfoEntry{false, -1, false}, false);
  EXPECT_FALSE(dumb.capabilities.has_value());
  EXPECT_EQ(dumb.refusal, "the terminal 'dumb' cannot move the cursor: writing a plain transcript");
  const TerminalDescription unknown = describeTerminal("nosuch", std::nullopt, false);
  EXPECT_FALSE(unknown.capabilities.has_value());
  EXPECT_EQ(unknown.refusal, "terminfo has no entry for 'nosuch': writing a plain transcript");
  const TerminalDescription unset = describeTerminal("", std::nullopt, false);
  EXPECT_FALSE(unset.capabilities.has_value());
  EXPECT_EQ(unset.refusal.find('\n'), std::string::npos);
  EXPECT_NE(unset.refusal.find("TERM is not set"), std::string::npos);
}

// The entries Debian's ncurses-base installs.
TEST(ReadTerminfo, ReadsTheEntriesOfKnownTerminals) {
  const auto xterm = readTerminfo("xterm-256color");
  ASSERT_TRUE(xterm.has_value());
  EXPECT_TRUE(xterm->backgroundColourErase);
  EXPECT_EQ(xterm->colours, 256);
  EXPECT_TRUE(xterm->cursorAddress);
  const auto linuxConsole = readTerminfo("linux");
  ASSERT_TRUE(linuxConsole.has_value());
  EXPECT_EQ(linuxConsole->colours, 8);
  const auto tmux = readTerminfo("tmux-256color");
  ASSERT_TRUE(tmux.has_value());
  EXPECT_FALSE(tmux->backgroundColourErase);
  // An entry without cursor addressing is still an entry, so the lookup succeeds; an unknown or
  // empty name gives an empty optional.
  const auto dumb = readTerminfo("dumb");
  ASSERT_TRUE(dumb.has_value());
  EXPECT_FALSE(dumb->cursorAddress);
  EXPECT_FALSE(readTerminfo("no-such-terminal-here").has_value());
  EXPECT_FALSE(readTerminfo("").has_value());
}

}  // namespace
}  // namespace quorvel
