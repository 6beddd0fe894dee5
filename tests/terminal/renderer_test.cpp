#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/scripted_device.h"
#include "terminal/virtual_terminal.h"

namespace quorvel {
namespace {

using testing::VirtualTerminal;

// A console with the program's colours and some text on it.
struct Drawn {
  testing::ScriptedDevice device;
  Console console{device};

  Drawn() {
    console.setColours(14, 1, 2);
    console.clearScreen();
    console.printText("Angle 30\xF8  field 0.5 \xE6T", Ending::EndLine);
    console.setColours(10, 1);
    console.printText(" Press a key:", Ending::NoBreak);
  }
};

// What a terminal of this size shows after the updates, checked cell by
// cell against the model.
void expectShows(const VirtualTerminal& terminal, const Screen& screen, int offset, int columns, int rows) {
  for (int row = 1; row <= kScreenRows && row + offset <= rows; ++row) {
    for (int column = 1; column <= kColumns && column + offset <= columns; ++column) {
      const Cell& cell = screen.at(row, column);
      const auto& shown = terminal.at(row + offset, column + offset);
      ASSERT_EQ(shown.ch, cp437GlyphsToUtf8(std::string(1, static_cast<char>(cell.ch))))
          << "row " << row << " column " << column;
      ASSERT_EQ(shown.fg, (cell.fg < 8 ? 0 : 8) + ansiColour(cell.fg)) << "row " << row << " column " << column;
      ASSERT_EQ(shown.bg, ansiColour(cell.bg)) << "row " << row << " column " << column;
    }
  }
}

struct SizeCase {
  int columns;
  int rows;
  int offset;
};

class RendererAtSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(RendererAtSize, ShowsWhatFitsOfTheScreenWithTheCursorAtTheModelsCursor) {
  const auto [columns, rows, offset] = GetParam();
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, columns, rows);
  VirtualTerminal terminal(columns, rows);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  expectShows(terminal, drawn.console.screen(), offset, columns, rows);
  EXPECT_EQ(renderer.framed(), offset == 1);
  const Cursor& cursor = drawn.console.screen().cursor;
  EXPECT_EQ(terminal.cursorRow(), std::min(cursor.row + offset, rows));
  EXPECT_EQ(terminal.cursorColumn(), std::min(cursor.column + offset, columns));
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererAtSize,
                         ::testing::Values(SizeCase{80, 25, 0}, SizeCase{81, 26, 0}, SizeCase{82, 27, 1},
                                           SizeCase{100, 30, 1}, SizeCase{40, 10, 0}, SizeCase{1, 1, 0}));

TEST(Renderer, SurroundsTheScreenWithAFrameInTheBorderColour) {
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 100, 30);
  VirtualTerminal terminal(100, 30);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  const int green = ansiColour(2);
  for (const auto& [row, column] : {std::pair{1, 1}, {1, 82}, {27, 1}, {27, 82}, {14, 1}, {14, 82}}) {
    EXPECT_EQ(terminal.at(row, column).bg, green) << row << "," << column;
  }
  // Outside the frame: the terminal's own colours.
  EXPECT_EQ(terminal.at(1, 83).bg, -1);
  EXPECT_EQ(terminal.at(28, 1).bg, -1);
  EXPECT_EQ(terminal.rowText(2).substr(1, 10), "Angle 30\xC2\xB0");
}

TEST(Renderer, MapsThePcPaletteToAnsiColours) {
  EXPECT_EQ(ansiColour(1), 4);   // blue
  EXPECT_EQ(ansiColour(4), 1);   // red
  EXPECT_EQ(ansiColour(3), 6);   // cyan
  EXPECT_EQ(ansiColour(6), 3);   // brown
  EXPECT_EQ(ansiColour(14), 3);  // yellow, sent as bright
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  EXPECT_EQ(terminal.at(1, 1).fg, 8 + 3);  // yellow
  EXPECT_EQ(terminal.at(2, 2).fg, 8 + 2);  // light green
  EXPECT_EQ(terminal.at(2, 2).bg, 4);      // on blue
}

TEST(Renderer, SendsOnlyTheChangedCells) {
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  EXPECT_EQ(renderer.update(drawn.console.screen()), "");

  drawn.console.writeChar('7');
  const std::string oneCell = renderer.update(drawn.console.screen());
  // The cell alone: the cursor is already there, and the cursor after it
  // needs no move. The colour is sent because row 25 (grey on black) was
  // drawn last.
  EXPECT_EQ(oneCell, "\x1b[92;44m7");
  ASSERT_TRUE(terminal.feed(oneCell));

  drawn.console.moveCursor(1, 1);
  drawn.console.printText("Z", Ending::NoBreak);
  const std::string moved = renderer.update(drawn.console.screen());
  EXPECT_LE(moved.size(), 20U);
  ASSERT_TRUE(terminal.feed(moved));
  expectShows(terminal, drawn.console.screen(), 0, 80, 25);
}

TEST(Renderer, RedrawsEverythingAfterAResize) {
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  (void)renderer.update(drawn.console.screen());
  renderer.resize(100, 30);
  VirtualTerminal terminal(100, 30);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  expectShows(terminal, drawn.console.screen(), 1, 100, 30);
}

TEST(Renderer, ShowsTheLineFullCursorInColumnEighty) {
  Drawn drawn;
  drawn.console.printText(std::string(80, 'x'), Ending::NoBreak);
  ASSERT_TRUE(drawn.console.screen().cursor.lineFull);
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  EXPECT_EQ(terminal.cursorRow(), drawn.console.screen().cursor.row);
  EXPECT_EQ(terminal.cursorColumn(), 80);
}

struct GlyphCase {
  unsigned char code;
  OutputCharset charset;
  std::string bytes;
};

void PrintTo(const GlyphCase& c, std::ostream* out) { *out << "code " << static_cast<int>(c.code); }

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, AreShownInTheTerminalsCharacterSet) {
  std::string out;
  appendGlyph(out, GetParam().code, GetParam().charset);
  EXPECT_EQ(out, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, Glyphs,
    ::testing::Values(GlyphCase{0xF8, OutputCharset::Utf8, "\xC2\xB0"},
                      GlyphCase{0xE6, OutputCharset::Utf8, "\xC2\xB5"},
                      GlyphCase{0xC9, OutputCharset::Utf8, "\xE2\x95\x94"},
                      GlyphCase{0x01, OutputCharset::Utf8, "\xE2\x98\xBA"},
                      GlyphCase{0xF8, OutputCharset::Latin1, "\xB0"}, GlyphCase{0xE6, OutputCharset::Latin1, "\xB5"},
                      GlyphCase{0x81, OutputCharset::Latin1, "\xFC"}, GlyphCase{0xC9, OutputCharset::Latin1, "?"},
                      GlyphCase{0xF8, OutputCharset::Ascii, "?"}, GlyphCase{'A', OutputCharset::Ascii, "A"},
                      GlyphCase{0x00, OutputCharset::Latin1, " "}));

TEST(Charset, FollowsTheLocalesCodeset) {
  EXPECT_EQ(charsetFromCodeset("UTF-8"), OutputCharset::Utf8);
  EXPECT_EQ(charsetFromCodeset("utf8"), OutputCharset::Utf8);
  EXPECT_EQ(charsetFromCodeset("ISO-8859-1"), OutputCharset::Latin1);
  EXPECT_EQ(charsetFromCodeset("ANSI_X3.4-1968"), OutputCharset::Ascii);
  EXPECT_EQ(inputEncodingFor(OutputCharset::Utf8), InputEncoding::Utf8);
  EXPECT_EQ(inputEncodingFor(OutputCharset::Latin1), InputEncoding::Latin1);
}

TEST(CodePage437, HasTheFullUpperHalfBothWays) {
  EXPECT_EQ(cp437ToUnicode(0xF8), U'°');
  EXPECT_EQ(cp437ToUnicode(0xE6), U'µ');
  EXPECT_EQ(cp437ToUnicode(0x80), U'Ç');
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
  for (int code = 32; code < 256; ++code) {
    if (code == 127) {
      continue;
    }
    const auto back = cp437FromUnicode(cp437ToUnicode(static_cast<unsigned char>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(cp437FromUtf8("30\xC2\xB0 \xC2\xB5T \xE2\x82\xAC"), "30\xF8 \xE6T ?");
  EXPECT_EQ(cp437ToUtf8("\xF8\xE6"), "\xC2\xB0\xC2\xB5");
}

}  // namespace
}  // namespace quorvel
