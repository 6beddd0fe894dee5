/*
 * Checks the renderer in a closed loop: a console changes the model screen, the renderer turns the
 * difference from what it last sent into bytes, and a virtual terminal carries them out, to be
 * compared with the model cell by cell. Renderer and terminal must get the same updates in the
 * same order, as an update relies on what the earlier ones left. Where a test invalidates or
 * resizes the renderer it starts a fresh terminal, which a complete redraw alone can fill. The
 * last tests check the character tables, which need no terminal.
 */
#include "terminal/renderer.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "support/scripted_device.h"
#include "support/test_names.h"
#include "terminal/virtual_terminal.h"

namespace quorvel {
namespace {

using testing::VirtualTerminal;

// A console with the program's colours and some text on it.
struct Drawn {
  // Declared before the console, which is constructed from it; members are built in this order and
  // destroyed in reverse.
  testing::ScriptedDevice device;
  Console console{device};

  Drawn() {
    console.setColours(14, 1, 2);
    console.clearScreen();
    // Row 1 is yellow on blue and row 2 light green on blue, with a green border; tests below rely
    // on these places and colours. The degree and micro signs are code page 437 bytes, so the text
    // also passes through the translation to the terminal's character set.
    console.printText("Angle 30\xF8  field 0.5 \xE6T", Ending::EndLine);
    console.setColours(10, 1);
    console.printText(" Press a key:", Ending::NoBreak);
  }
};

// What a terminal of this size shows after the updates, checked cell by
// cell against the model.
void expectShows(const VirtualTerminal& terminal, const Screen& screen, int offset, int columns, int rows) {
  // Stops at the terminal's edge, so on a small terminal just the part that fits is compared.
  for (int row = 1; row <= kScreenRows && row + offset <= rows; ++row) {
    for (int column = 1; column <= kColumns && column + offset <= columns; ++column) {
      const Cell& cell = screen.at(row, column);
      const auto& shown = terminal.at(row + offset, column + offset);
      // ASSERT leaves this function at the first wrong cell, instead of reporting up to 2000 of
      // them. The calling test goes on.
      ASSERT_EQ(shown.ch, cp437GlyphsToUtf8(std::string(1, static_cast<char>(cell.ch))))
          << "row " << row << " column " << column;
      ASSERT_EQ(shown.fg, (cell.fg < 8 ? 0 : 8) + ansiColour(cell.fg)) << "row " << row << " column " << column;
      // Compares backgrounds without a bright part, so it suits screens whose backgrounds are
      // below 8, as they are here.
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
  // A cursor outside the terminal is held at its edge. The prompt leaves it in row 2, column 14,
  // which on a terminal of one cell becomes row 1, column 1.
  EXPECT_EQ(terminal.cursorRow(), std::min(cursor.row + offset, rows));
  EXPECT_EQ(terminal.cursorColumn(), std::min(cursor.column + offset, columns));
}

// 82 by 27 is the smallest size with a frame, and 81 by 26 just misses it. The last two sizes cut
// the screen off.
INSTANTIATE_TEST_SUITE_P(Terminals, RendererAtSize,
                         ::testing::Values(SizeCase{80, 25, 0}, SizeCase{81, 26, 0}, SizeCase{82, 27, 1},
                                           SizeCase{100, 30, 1}, SizeCase{40, 10, 0}, SizeCase{1, 1, 0}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

TEST(Renderer, SurroundsTheScreenWithAFrameInTheBorderColour) {
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 100, 30);
  VirtualTerminal terminal(100, 30);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  const int green = ansiColour(2);
  // The four corners of the frame, and the middle of its left and right sides.
  for (const auto& [row, column] : {std::pair{1, 1}, {1, 82}, {27, 1}, {27, 82}, {14, 1}, {14, 82}}) {
    EXPECT_EQ(terminal.at(row, column).bg, green) << row << "," << column;
  }
  // Outside the frame: the terminal's own colours.
  EXPECT_EQ(terminal.at(1, 83).bg, -1);
  EXPECT_EQ(terminal.at(28, 1).bg, -1);
  // Row 1 of the model is row 2 here, and the first character belongs to the frame. Ten bytes are
  // needed for nine characters, as the degree sign takes two in UTF-8.
  EXPECT_EQ(terminal.rowText(2).substr(1, 10), "Angle 30\xC2\xB0");
}

TEST(Renderer, MapsThePcPaletteToAnsiColours) {
  // The PC palette has blue in the lowest bit and red in the third, ANSI the other way round, so
  // the two bits change places: 3 (binary 011) becomes 6 (110). Brightness is dropped, so 14 gives
  // the same as 6.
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
  // With nothing changed not even a cursor move is sent.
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
  // Moving to the corner, writing one cell and placing the cursor must stay far below the cost of
  // redrawing a row.
  EXPECT_LE(moved.size(), 20U);
  ASSERT_TRUE(terminal.feed(moved));
  expectShows(terminal, drawn.console.screen(), 0, 80, 25);
}

TEST(Renderer, RedrawsEverythingAfterAResize) {
  Drawn drawn;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  (void)renderer.update(drawn.console.screen());
  renderer.resize(100, 30);
  // Starts blank, so cells the renderer wrongly took as still shown would be missing in the
  // comparison.
  VirtualTerminal terminal(100, 30);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  expectShows(terminal, drawn.console.screen(), 1, 100, 30);
}

TEST(Renderer, ShowsTheLineFullCursorInColumnEighty) {
  Drawn drawn;
  drawn.console.printText(std::string(80, 'x'), Ending::NoBreak);
  // Guards the setup: the case exists only while the console keeps the cursor on the full row
  // instead of moving it to the next one.
  ASSERT_TRUE(drawn.console.screen().cursor.lineFull);
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed(renderer.update(drawn.console.screen())));
  EXPECT_EQ(terminal.cursorRow(), drawn.console.screen().cursor.row);
  EXPECT_EQ(terminal.cursorColumn(), 80);
}

// A console whose text area is full of numbered lines, each unlike the
// others, so that a scroll moves rows that all differ.
struct FullTextArea {
  testing::ScriptedDevice device;
  Console console{device};
  int lines = 0;

  FullTextArea() {
    console.setColours(14, 1, 2);
    console.clearScreen();
    // Fills all rows of the text area but the last, where the unfinished "Line" then stands.
    // Nothing has scrolled yet, but the next line break will.
    addLines(kTextRows - 1);
    console.printText("Line", Ending::NoBreak);
  }

  // Once the area is full each line added ends in the last row, so adding a number of lines
  // scrolls by that same number. The tests count on this.
  void addLines(int count) {
    for (int i = 0; i < count; ++i) {
      ++lines;
      // Neighbouring rows differ in colour as well as in number, so a scroll that is off by one
      // row shows in both.
      console.setColours(lines % 2 == 0 ? 14 : 11, 1);
      console.printText("Line " + std::to_string(lines) + " of the text area, scrolling upwards", Ending::EndLine);
    }
    console.setColours(10, 1);
  }
};

// The bytes a renderer in this state sends for `screen` as if its text area
// had not scrolled: every moved row repainted.
std::string repaintedWithoutScrolling(Renderer renderer, Screen screen, long scrollCountBefore) {
  // Renderer and screen are copies, so the caller's renderer keeps its state. With the old scroll
  // count put back the copy sees changed cells but no scroll. Call it before the real update,
  // while the renderer still holds the screen from before the lines were added.
  screen.scrollCount = scrollCountBefore;
  return renderer.update(screen);
}

struct ScrollCase {
  int columns;
  int rows;
  int offset;
  VirtualTerminal::Erase erase;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.columns << "x" << c.rows
       << (c.erase == VirtualTerminal::Erase::CurrentBackground ? " erasing in the current background" : "");
}

// The frame in the border colour and, outside it, the terminal's own
// colours, on every row.
void expectFrameAndOutside(const VirtualTerminal& terminal, int border, const ScrollCase& size) {
  const int right = kColumns + 2 * size.offset;
  // The limit by the terminal's rows matters for 80 by 24, which has no row 25 to look at.
  for (int row = 1; row <= std::min(size.rows, kScreenRows + 2 * size.offset); ++row) {
    if (size.offset == 1) {
      ASSERT_EQ(terminal.at(row, 1).bg, ansiColour(border)) << "row " << row;
      ASSERT_EQ(terminal.at(row, right).bg, ansiColour(border)) << "row " << row;
    }
    for (int column = right + 1; column <= size.columns; ++column) {
      ASSERT_EQ(terminal.at(row, column).bg, -1) << "row " << row << " column " << column;
    }
  }
}

class RendererScrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(RendererScrolling, ScrollsTheTerminalWithTheTextAreaAndShowsExactlyTheModel) {
  const ScrollCase size = GetParam();
  FullTextArea text;
  Renderer renderer(OutputCharset::Utf8, size.columns, size.rows);
  VirtualTerminal terminal(size.columns, size.rows, size.erase);
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));

  // The single line comes again after the three, to show that a larger scroll leaves renderer and
  // terminal fit for the next one.
  for (int lines : {1, 3, 1}) {
    const long scrollCountBefore = text.console.screen().scrollCount;
    text.addLines(lines);
    text.console.printText("Next", Ending::NoBreak);
    const Screen& screen = text.console.screen();
    // Guards the setup: the comparisons below need exactly one scroll for each line added.
    ASSERT_EQ(screen.scrollCount - scrollCountBefore, lines);
    // Taken before the update below; after it the renderer would know the new screen and there
    // would be little left to repaint.
    const std::string repainted = repaintedWithoutScrolling(renderer, screen, scrollCountBefore);
    const int scrolledBefore = terminal.scrolledRows();

    const std::string bytes = renderer.update(screen);
    ASSERT_TRUE(terminal.feed(bytes));
    // The terminal must really have scrolled; a repaint would give the same picture and pass the
    // cell checks.
    EXPECT_EQ(terminal.scrolledRows() - scrolledBefore, lines);
    EXPECT_FALSE(terminal.regionSet());
    expectShows(terminal, screen, size.offset, size.columns, size.rows);
    // 2 is the border colour the text area was set up with. A scroll moves the frame cells of its
    // rows as well, so those of the rows brought in must be drawn again.
    expectFrameAndOutside(terminal, 2, size);
    EXPECT_EQ(terminal.cursorRow(), screen.cursor.row + size.offset);
    EXPECT_EQ(terminal.cursorColumn(), screen.cursor.column + size.offset);
    // The rows brought in and the changed cells instead of every moved row:
    // for one new line, a small part of it.
    EXPECT_LT(bytes.size() * (lines == 1 ? 5 : 1), repainted.size()) << lines << " lines";
  }
}

// On 80 by 24 the last screen row is missing, but all 24 text rows are there, which is enough for
// scrolling. The framed size 82 by 27 comes with both ways of erasing, since the rows brought in
// get their first background from it.
INSTANTIATE_TEST_SUITE_P(Terminals, RendererScrolling,
                         ::testing::Values(ScrollCase{80, 25, 0, VirtualTerminal::Erase::DefaultBackground},
                                           ScrollCase{80, 24, 0, VirtualTerminal::Erase::CurrentBackground},
                                           ScrollCase{81, 26, 0, VirtualTerminal::Erase::CurrentBackground},
                                           ScrollCase{82, 27, 1, VirtualTerminal::Erase::DefaultBackground},
                                           ScrollCase{82, 27, 1, VirtualTerminal::Erase::CurrentBackground},
                                           ScrollCase{100, 30, 1, VirtualTerminal::Erase::CurrentBackground}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                  (info.param.erase == VirtualTerminal::Erase::CurrentBackground
                                       ? "_ErasingInTheCurrentColour"
                                       : "_ErasingInTheDefaultColour");
                         });

class RendererNotScrolling : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(RendererNotScrolling, RepaintsOnATerminalThatDoesNotShowTheWholeTextArea) {
  const ScrollCase size = GetParam();
  FullTextArea text;
  Renderer renderer(OutputCharset::Utf8, size.columns, size.rows);
  VirtualTerminal terminal(size.columns, size.rows, size.erase);
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));
  text.addLines(1);
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));
  // The picture alone couldn't tell a scroll from a repaint, so the terminal's own count is
  // checked.
  EXPECT_EQ(terminal.scrolledRows(), 0);
  expectShows(terminal, text.console.screen(), size.offset, size.columns, size.rows);
}

// 80 by 23 lacks one text row and 79 by 25 one column, so each just misses the size needed to
// scroll.
INSTANTIATE_TEST_SUITE_P(SmallTerminals, RendererNotScrolling,
                         ::testing::Values(ScrollCase{80, 23, 0, VirtualTerminal::Erase::DefaultBackground},
                                           ScrollCase{79, 25, 0, VirtualTerminal::Erase::DefaultBackground},
                                           ScrollCase{40, 10, 0, VirtualTerminal::Erase::DefaultBackground}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows) +
                                  (info.param.erase == VirtualTerminal::Erase::CurrentBackground
                                       ? "_ErasingInTheCurrentColour"
                                       : "_ErasingInTheDefaultColour");
                         });

TEST(RendererScrolling, RedrawsWithoutScrollingAfterAResizeOrAContinue) {
  FullTextArea text;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  (void)renderer.update(text.console.screen());
  text.addLines(1);
  // After this the renderer may assume nothing about what the terminal shows, so there are no rows
  // a scroll could move, although the model has scrolled.
  renderer.invalidate();
  VirtualTerminal continued(80, 25);
  ASSERT_TRUE(continued.feed(renderer.update(text.console.screen())));
  EXPECT_EQ(continued.scrolledRows(), 0);
  expectShows(continued, text.console.screen(), 0, 80, 25);

  text.addLines(1);
  // A resize has the same effect, and here it also brings in the frame, which shifts every row and
  // column by one.
  renderer.resize(100, 30);
  VirtualTerminal resized(100, 30);
  ASSERT_TRUE(resized.feed(renderer.update(text.console.screen())));
  EXPECT_EQ(resized.scrolledRows(), 0);
  expectShows(resized, text.console.screen(), 1, 100, 30);
}

TEST(RendererScrolling, RepaintsWhenThatCostsLessOrTheWholeTextAreaScrolledAway) {
  FullTextArea text;
  Renderer renderer(OutputCharset::Utf8, 80, 25);
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));

  // The whole text area scrolled away: nothing on the terminal can be kept.
  text.addLines(kTextRows + 2);
  // 26 lines went through an area of 24 rows, so no row from the last update is left to move.
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));
  EXPECT_EQ(terminal.scrolledRows(), 0);
  expectShows(terminal, text.console.screen(), 0, 80, 25);

  // Blank rows scrolled over blank rows: nothing to send but the cursor.
  text.console.clearScreen();
  ASSERT_TRUE(terminal.feed(renderer.update(text.console.screen())));
  // From row 1, the first 23 line ends take the cursor down to row 24 and the other 7 scroll the
  // blank area.
  for (int i = 0; i < 30; ++i) {
    text.console.endLine();
  }
  const std::string bytes = renderer.update(text.console.screen());
  ASSERT_TRUE(terminal.feed(bytes));
  EXPECT_EQ(terminal.scrolledRows(), 0);
  // The column is left out because it defaults to 1. No colour is sent, as no cell is.
  EXPECT_EQ(bytes, "\x1b[24H");
  expectShows(terminal, text.console.screen(), 0, 80, 25);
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

// A code the character set lacks becomes a question mark, like the box corner 0xC9 in Latin-1.
// Code 0 becomes a space, and code 1 is shown as its picture character; sent raw, either would
// reach the terminal as a control code.
INSTANTIATE_TEST_SUITE_P(
    Charsets, Glyphs,
    ::testing::Values(GlyphCase{0xF8, OutputCharset::Utf8, "\xC2\xB0"},
                      GlyphCase{0xE6, OutputCharset::Utf8, "\xC2\xB5"},
                      GlyphCase{0xC9, OutputCharset::Utf8, "\xE2\x95\x94"},
                      GlyphCase{0x01, OutputCharset::Utf8, "\xE2\x98\xBA"},
                      GlyphCase{0xF8, OutputCharset::Latin1, "\xB0"}, GlyphCase{0xE6, OutputCharset::Latin1, "\xB5"},
                      GlyphCase{0x81, OutputCharset::Latin1, "\xFC"}, GlyphCase{0xC9, OutputCharset::Latin1, "?"},
                      GlyphCase{0xF8, OutputCharset::Ascii, "?"}, GlyphCase{'A', OutputCharset::Ascii, "A"},
                      GlyphCase{0x00, OutputCharset::Latin1, " "}),
    [](const auto& info) {
      // The character set is part of the name because GoogleTest needs unique names and the same
      // code occurs with several sets.
      return ::quorvel::testing::nameOf(Key::character(info.param.code)) +
             (info.param.charset == OutputCharset::Utf8     ? "_InUtf8"
              : info.param.charset == OutputCharset::Latin1 ? "_InLatin1"
                                                            : "_InAscii");
    });

TEST(Charset, FollowsTheLocalesCodeset) {
  EXPECT_EQ(charsetFromCodeset("UTF-8"), OutputCharset::Utf8);
  // The spelling varies between systems, so case and hyphen must not matter here.
  EXPECT_EQ(charsetFromCodeset("utf8"), OutputCharset::Utf8);
  EXPECT_EQ(charsetFromCodeset("ISO-8859-1"), OutputCharset::Latin1);
  // The name the C library on Linux gives for plain ASCII in the default locale.
  EXPECT_EQ(charsetFromCodeset("ANSI_X3.4-1968"), OutputCharset::Ascii);
  EXPECT_EQ(inputEncodingFor(OutputCharset::Utf8), InputEncoding::Utf8);
  EXPECT_EQ(inputEncodingFor(OutputCharset::Latin1), InputEncoding::Latin1);
}

TEST(CodePage437, HasTheFullUpperHalfBothWays) {
  EXPECT_EQ(cp437ToUnicode(0xF8), U'°');
  EXPECT_EQ(cp437ToUnicode(0xE6), U'µ');
  EXPECT_EQ(cp437ToUnicode(0x80), U'Ç');
  // A no-break space, not a plain one: as a plain space it would come back as 32 and break the
  // round trip below.
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
  for (int code = 32; code < 256; ++code) {
    if (code == 127) {
      continue;
    }
    const auto back = cp437FromUnicode(cp437ToUnicode(static_cast<unsigned char>(code)));
    // ASSERT, since the next line reads the value and an empty optional has none.
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  // The euro sign isn't in the code page; its three bytes become a single question mark.
  EXPECT_EQ(cp437FromUtf8("30\xC2\xB0 \xC2\xB5T \xE2\x82\xAC"), "30\xF8 \xE6T ?");
  EXPECT_EQ(cp437ToUtf8("\xF8\xE6"), "\xC2\xB0\xC2\xB5");
}

}  // namespace
}  // namespace quorvel
