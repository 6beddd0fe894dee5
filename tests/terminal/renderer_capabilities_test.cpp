// The renderer on terminals of every kind it is told of: erasing in the
// current background or not, sixteen, eight or no colours. Over the
// screens of a whole run the terminal shows the model as such a terminal
// can, erasing where it may sends fewer bytes, and the colours go out only
// in the forms the terminal has.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/cp437.h"
#include "support/scripted_device.h"
#include "terminal/renderer.h"
#include "terminal/virtual_terminal.h"

namespace quorvel {
namespace {

using testing::VirtualTerminal;

// The screens of a run: the report, back home, the currents kept in ADJUST,
// the help page and back, Q.
const std::vector<Screen>& runScreens() {
  // Built at the first call and kept until the process ends, so the program runs once for all
  // tests, and references into the list, such as the home screen taken below, stay valid.
  static const std::vector<Screen> screens = [] {
    testing::ScriptedDevice device("x80f\n6f\n AI\n\n\n\n\nEH Q");
    Program program(device);
    (void)program.run();
    // Copied out, because the device and the program end with this lambda.
    return device.shown;
  }();
  return screens;
}

// Colours as the virtual terminal reports them; -1 is the terminal's own default colour.
struct Shown {
  int fg;
  int bg;
  bool bold;
};

// How a cell in PC colours looks on a terminal of this depth.
Shown expectedLook(int fg, int bg, ColourDepth depth) {
  // PC colours number red, green and blue in another order than ANSI, hence ansiColour: yellow on
  // blue, 14 on 1, is ANSI 3 on 4.
  switch (depth) {
    case ColourDepth::None:
      return {-1, -1, false};
    case ColourDepth::Eight:
      // With eight colours a bright foreground becomes bold, so 14 on 1 looks like {3, 4, bold}. A
      // background has no such substitute: 10 looks the same as 2.
      return {ansiColour(fg), ansiColour(bg), fg >= 8};
    case ColourDepth::Sixteen:
      break;
  }
  // Brightness is part of the colour number here and bold stays off: 14 on 1 gives {11, 4}.
  return {(fg < 8 ? 0 : 8) + ansiColour(fg), (bg < 8 ? 0 : 8) + ansiColour(bg), false};
}

// The terminal looks like the model: each character, and each colour that
// shows (a blank shows its background only).
::testing::AssertionResult looksLike(const VirtualTerminal& terminal, const Screen& screen, int offset,
                                     ColourDepth depth) {
  // Rows and columns count from 1 in both the model and the terminal; the offset of 1 steps over
  // the frame where there is one.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      const auto& shown = terminal.at(row + offset, column + offset);
      const Shown look = expectedLook(cell.fg, cell.bg, depth);
      const bool blank = cell.ch == ' ';
      // A space shows no foreground, so the renderer may leave any foreground or boldness there,
      // as an erase does. Its background must still match.
      if (shown.ch != cp437GlyphsToUtf8(std::string(1, static_cast<char>(cell.ch))) || shown.bg != look.bg ||
          (!blank && (shown.fg != look.fg || shown.bold != look.bold))) {
        return ::testing::AssertionFailure() << "row " << row << " column " << column << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The frame in the border colour (as this depth shows it) and, outside it,
// the terminal's own colours.
::testing::AssertionResult frameAndOutside(const VirtualTerminal& terminal, int border, int offset, int columns,
                                           int rows, ColourDepth depth) {
  // The last column that belongs to the screen or its frame: for a screen of 80 columns, 80
  // without a frame and 82 with one.
  const int right = kColumns + 2 * offset;
  // Only the background of the result is used, so the foreground 7 is arbitrary. Without colours
  // this is -1, and the frame must then look like the terminal's own background.
  const int frame = expectedLook(7, border, depth).bg;
  for (int row = 1; row <= rows; ++row) {
    if (offset == 1 && row <= kScreenRows + 2 &&
        (terminal.at(row, 1).bg != frame || terminal.at(row, right).bg != frame)) {
      return ::testing::AssertionFailure() << "the frame of row " << row;
    }
    // Beside the screen the check starts right of the frame; below it, at the first column. With
    // an 80x25 screen framed on 100x30, row 27 is checked from column 83 and row 28 from column 1.
    // Where the screen fills the terminal, there is nothing to check.
    for (int column = row <= kScreenRows + 2 * offset ? right + 1 : 1; column <= columns; ++column) {
      if (terminal.at(row, column).bg != -1) {
        return ::testing::AssertionFailure() << "outside at row " << row << " column " << column;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct TerminalKind {
  const char* name;
  TerminalCapabilities capabilities;
  int columns;
  int rows;
};

void PrintTo(const TerminalKind& kind, std::ostream* out) { *out << kind.name; }

std::string nameOf(const ::testing::TestParamInfo<TerminalKind>& info) { return info.param.name; }

// A run drawn on one kind of terminal: the bytes of every update, and each
// way the terminal, once it has read an update, differs from the screen it
// is to show ("wait 3: row 2 column 5 differs"; none when it shows each).
struct DrawnRun {
  std::vector<std::string> updates;
  std::vector<std::string> differences;
};

// One renderer and one terminal live through the whole run, because each update after the first
// may send only what changed; a mistake in one update would show in the later screens too.
// Differences are collected rather than asserted, so tests that want only the bytes can use this
// as well.
DrawnRun drawRun(const TerminalKind& kind) {
  // Worked out here independently of the renderer: a frame needs two spare columns and two spare
  // rows, so 81x26 has none.
  const int offset = kind.columns >= kColumns + 2 && kind.rows >= kScreenRows + 2 ? 1 : 0;
  Renderer renderer(OutputCharset::Utf8, kind.columns, kind.rows, kind.capabilities);
  // The terminal erases as the capabilities say. Were the renderer to erase on a terminal without
  // background erase, the cells would turn to the default background and be noted as different.
  const auto erase = kind.capabilities.backgroundColourErase ? VirtualTerminal::Erase::CurrentBackground
                                                             : VirtualTerminal::Erase::DefaultBackground;
  VirtualTerminal terminal(kind.columns, kind.rows, erase);
  DrawnRun run;
  for (const Screen& screen : runScreens()) {
    run.updates.push_back(renderer.update(screen));
    const std::string wait = "wait " + std::to_string(run.updates.size()) + ": ";
    const auto note = [&](const ::testing::AssertionResult& result) {
      if (!result) {
        run.differences.push_back(wait + result.message());
      }
    };
    if (!terminal.feed(run.updates.back())) {
      run.differences.push_back(wait + "the terminal cannot read the update");
    }
    note(looksLike(terminal, screen, offset, kind.capabilities.colours));
    note(frameAndOutside(terminal, screen.border, offset, kind.columns, kind.rows, kind.capabilities.colours));
    // A region left set would confine later scrolling to part of the terminal.
    if (terminal.regionSet()) {
      run.differences.push_back(wait + "a scroll region is left set");
    }
    if (terminal.cursorRow() != screen.cursor.row + offset) {
      run.differences.push_back(wait + "the cursor is in row " + std::to_string(terminal.cursorRow()));
    }
  }
  return run;
}

std::size_t totalBytes(const std::vector<std::string>& updates) {
  std::size_t total = 0;
  for (const std::string& bytes : updates) {
    total += bytes.size();
  }
  return total;
}

// The parameters of every SGR sequence in the bytes.
std::vector<std::string> sgrParameters(const std::vector<std::string>& updates) {
  // Captures what stands between the bracket and the m: "0;44" for "\x1b[0;44m", and an empty
  // string for a sequence without parameters.
  static const std::regex kSgr("\x1b\\[([0-9;]*)m");
  std::vector<std::string> found;
  for (const std::string& bytes : updates) {
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kSgr); it != std::sregex_iterator(); ++it) {
      found.push_back((*it)[1]);
    }
  }
  return found;
}

bool erases(const std::vector<std::string>& updates) {
  // Matches erasing characters (X) and erasing in a line (K). The full clear, "\x1b[2J", is left
  // out on purpose of the pattern: it begins the first update on terminals without background
  // erase as well.
  static const std::regex kErase("\x1b\\[[0-9]*[XK]");
  return std::any_of(updates.begin(), updates.end(),
                     [](const std::string& bytes) { return std::regex_search(bytes, kErase); });
}

// The first value says whether erasing uses the current background. The two constants of each
// colour depth differ in nothing else, so they can be compared byte for byte.
constexpr TerminalCapabilities kSixteen{false, ColourDepth::Sixteen};
constexpr TerminalCapabilities kSixteenErasing{true, ColourDepth::Sixteen};
constexpr TerminalCapabilities kEight{false, ColourDepth::Eight};
constexpr TerminalCapabilities kEightErasing{true, ColourDepth::Eight};
constexpr TerminalCapabilities kNoColour{false, ColourDepth::None};
constexpr TerminalCapabilities kNoColourErasing{true, ColourDepth::None};

class RendererOnTerminal : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(RendererOnTerminal, ShowsEveryScreenOfARunAsTheTerminalCan) {
  const DrawnRun run = drawRun(GetParam());
  // Guards the checks below, which an empty or very short run would pass without showing much.
  ASSERT_GT(runScreens().size(), 5U);
  EXPECT_EQ(run.updates.size(), runScreens().size());
  // Compared with an empty list so that a failure prints every difference with its wait.
  EXPECT_EQ(run.differences, std::vector<std::string>{});
}

// The sizes cover a screen that fills the terminal, one with room for the frame, and 81x26, where
// the spare column and row are too few for a frame and must keep the terminal's own colours.
INSTANTIATE_TEST_SUITE_P(Kinds, RendererOnTerminal,
                         ::testing::Values(TerminalKind{"Sixteen80x25", kSixteen, 80, 25},
                                           TerminalKind{"SixteenErasing80x25", kSixteenErasing, 80, 25},
                                           TerminalKind{"Sixteen100x30", kSixteen, 100, 30},
                                           TerminalKind{"SixteenErasing100x30", kSixteenErasing, 100, 30},
                                           TerminalKind{"SixteenErasing81x26", kSixteenErasing, 81, 26},
                                           TerminalKind{"Eight80x25", kEight, 80, 25},
                                           TerminalKind{"EightErasing80x25", kEightErasing, 80, 25},
                                           TerminalKind{"EightErasing100x30", kEightErasing, 100, 30},
                                           TerminalKind{"NoColour80x25", kNoColour, 80, 25},
                                           TerminalKind{"NoColourErasing100x30", kNoColourErasing, 100, 30}),
                         nameOf);

// Two kinds of terminal of the same size, to be given the same screens; the writing one must not
// be sent erases.
struct ErasingCase {
  const char* name;
  TerminalCapabilities writing;
  TerminalCapabilities erasing;
  int columns;
  int rows;
};

void PrintTo(const ErasingCase& c, std::ostream* out) { *out << c.name; }

std::string erasingName(const ::testing::TestParamInfo<ErasingCase>& info) { return info.param.name; }

class RendererErasing : public ::testing::TestWithParam<ErasingCase> {};

TEST_P(RendererErasing, SendsFewerBytesWhereTheTerminalErasesInTheBackground) {
  const ErasingCase& c = GetParam();
  const std::vector<std::string> written = drawRun({"writing", c.writing, c.columns, c.rows}).updates;
  const std::vector<std::string> erased = drawRun({"erasing", c.erasing, c.columns, c.rows}).updates;
  EXPECT_FALSE(erases(written));
  EXPECT_TRUE(erases(erased));
  // In whole numbers, the erasing run must take less than nine tenths of the bytes: against 1000
  // written, at most 899.
  EXPECT_LT(totalBytes(erased) * 10, totalBytes(written) * 9) << totalBytes(erased) << " " << totalBytes(written);
  // The saving need not hold for each update, but none may grow by more than 8 bytes. Both lists
  // follow the same screens, so index i is the same wait in each.
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_LE(erased[i].size(), written[i].size() + 8) << "wait " << i + 1;
  }
  // The home screen, back after the ADJUST dialogue scrolled it up, is
  // moved down again (reverse index in a scroll region) rather than drawn.
  EXPECT_TRUE(std::any_of(erased.begin(), erased.end(),
                          [](const std::string& bytes) { return bytes.find("\x1bM") != std::string::npos; }));
  EXPECT_FALSE(std::any_of(written.begin(), written.end(),
                           [](const std::string& bytes) { return bytes.find("\x1bM") != std::string::npos; }));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RendererErasing,
                         ::testing::Values(ErasingCase{"Sixteen80x25", kSixteen, kSixteenErasing, 80, 25},
                                           ErasingCase{"Sixteen100x30", kSixteen, kSixteenErasing, 100, 30},
                                           ErasingCase{"Eight80x25", kEight, kEightErasing, 80, 25}),
                         erasingName);

TEST(RendererErasing, ClearsInTheScreensBackgroundOnlyWhereTheScreenFillsTheTerminal) {
  const Screen& home = runScreens().front();
  Renderer filling(OutputCharset::Utf8, 80, 25, kSixteenErasing);
  // The first 11 characters are the 7 of the colour change and the 4 of the clear. PC background 1
  // is ANSI 4, hence 44.
  EXPECT_EQ(filling.update(home).substr(0, 11), "\x1b[0;44m\x1b[2J");
  Renderer framed(OutputCharset::Utf8, 100, 30, kSixteenErasing);
  // With a frame, the cells outside it must keep the terminal's own colours, so the clear comes
  // after a plain reset.
  EXPECT_EQ(framed.update(home).substr(0, 8), "\x1b[0m\x1b[2J");
  Renderer writing(OutputCharset::Utf8, 80, 25, kSixteen);
  EXPECT_EQ(writing.update(home).substr(0, 8), "\x1b[0m\x1b[2J");
}

TEST(RendererColours, SendsNoColourAtAllWithoutColours) {
  // The name is empty because drawRun doesn't use it.
  for (const TerminalKind& kind : {TerminalKind{"", kNoColour, 80, 25}, TerminalKind{"", kNoColourErasing, 100, 30}}) {
    const std::vector<std::string> updates = drawRun(kind).updates;
    for (const std::string& parameters : sgrParameters(updates)) {
      // A lone 0 is the reset; this rules out bold as well as colours.
      EXPECT_EQ(parameters, "0");
    }
    // The layout stays: the frame's place on a large terminal.
    Renderer renderer(OutputCharset::Utf8, kind.columns, kind.rows, kind.capabilities);
    EXPECT_EQ(renderer.framed(), kind.columns == 100);
  }
}

TEST(RendererColours, SendsTheBrightColoursAsBoldWithEight) {
  const std::vector<std::string> updates = drawRun({"", kEight, 100, 30}).updates;
  bool bold = false;
  for (const std::string& parameters : sgrParameters(updates)) {
    // The matches point into parameters and the iterators refer to the regex, so both must outlive
    // the loop; that is why the regex is declared in the loop's own initialiser.
    for (const std::regex part("[0-9]+");
         const auto& match :
         std::vector(std::sregex_iterator(parameters.begin(), parameters.end(), part), std::sregex_iterator())) {
      const int code = std::stoi(match.str());
      // Reset, bold, bold off, and the eight foregrounds and backgrounds. The bright forms from 90
      // and from 100 would fail here.
      EXPECT_TRUE(code <= 1 || code == 22 || (code >= 30 && code <= 37) || (code >= 40 && code <= 47)) << code;
      bold = bold || code == 1;
    }
  }
  // The loop above would also pass if brightness were simply dropped, so bold must have been seen
  // at least once.
  EXPECT_TRUE(bold);
}

// The colours are set one after another on the same writer, and bytes is the output of all the
// changes together.
struct ColourCase {
  const char* name;
  ColourDepth depth;
  std::vector<std::pair<int, int>> colours;  // foreground, background in PC colours
  std::string bytes;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

std::string colourName(const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; }

class EscapeWriterColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(EscapeWriterColours, SendsTheShortestChangeTheTerminalUnderstands) {
  const ColourCase& c = GetParam();
  std::string out;
  EscapeWriter writer(out, OutputCharset::Utf8, 80, c.depth);
  writer.clearAll();
  // Drops the bytes of the clear but not what the writer knows of the terminal's state, so what
  // follows is the colour changes alone.
  out.clear();
  for (const auto& [fg, bg] : c.colours) {
    writer.setColours(fg, bg);
  }
  EXPECT_EQ(out, c.bytes);
}

// The second pair shows what is saved. From 14 to 10 on the same background only the foreground
// goes out, and bold stays on. From 14 to 6 the ANSI colour is 3 both times, so 22 alone is
// enough. From 14 on 1 to 7 on 0 everything changes, and a reset with both colours, 0;37;40, is
// one byte shorter than 22;37;40.
INSTANTIATE_TEST_SUITE_P(
    Depths, EscapeWriterColours,
    ::testing::Values(ColourCase{"SixteenBright", ColourDepth::Sixteen, {{14, 1}, {10, 1}}, "\x1b[93;44m\x1b[92m"},
                      ColourCase{"EightBrightAsBold", ColourDepth::Eight, {{14, 1}, {10, 1}}, "\x1b[1;33;44m\x1b[32m"},
                      ColourCase{"EightBoldOff", ColourDepth::Eight, {{14, 1}, {6, 1}}, "\x1b[1;33;44m\x1b[22m"},
                      ColourCase{
                          "EightBoldOffByReset", ColourDepth::Eight, {{14, 1}, {7, 0}}, "\x1b[1;33;44m\x1b[0;37;40m"},
                      ColourCase{"EightBrightBackground", ColourDepth::Eight, {{7, 10}}, "\x1b[37;42m"},
                      ColourCase{"NoneAtAll", ColourDepth::None, {{14, 1}, {7, 0}}, ""}),
    colourName);

}  // namespace
}  // namespace quorvel
