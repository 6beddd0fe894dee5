#pragma once

#include <array>
#include <string>

#include "console/screen.h"
#include "terminal/charset.h"
#include "terminal/escape_writer.h"
#include "terminal/terminal_capabilities.h"

// Draws the console model on an ANSI terminal by differences.
//
// The renderer keeps a copy of the cells it last sent. An update compares
// the model with that copy row by row; the damaged range of a row runs from
// its first to its last changed column, and within it only the cells that
// changed are sent, each after a cursor move when it does not follow the
// previous one, and a colour change only against the colour last sent. The
// whole update is one buffer, for one write.
//
// Scrolling: when the model's text area (rows 1 to 24) has scrolled since
// the last update, the terminal shows all of it and no full redraw is
// pending, the update is worked out twice: as above, and after scrolling
// those rows on the terminal too, with the copy shifted the same way and
// the rows brought in taken as unknown (a terminal fills them with the
// current background or with its default one), so that they are drawn
// whole, frame cells included. The shorter of the two is sent. The scroll
// region never outlives the update. On a terminal that erases in the
// current background, rows the terminal shows elsewhere in the text area
// (the home screen back after a dialogue scrolled it away) are moved the
// same way, up or down, within the rows that hold them, when that sends
// fewer bytes.
//
// Placement: the 80x25 screen starts at the terminal's top-left cell. A
// terminal of at least 82x27 has room for a one-cell frame in the border
// colour around it, so the screen then starts at row 2, column 2. Whatever
// of a larger terminal lies outside the screen and its frame is cleared, in
// the terminal's own colours, at the first update and after a resize. A
// terminal smaller than the screen shows the part that fits.
//
// The terminal's capabilities: colours go out in the depth it has (sixteen;
// eight, the bright foregrounds as bold; or none, when every cell looks the
// same but for its character). Where it erases in the current background
// colour, a stretch of blanks on one background is erased (ECH, or EL to
// the end of the row) when that sends fewer bytes than writing the blanks,
// a full redraw clears in the screen's most common background when the
// screen fills the terminal, an update may be a clear and a redraw when
// that is shorter than the differences, and the rows a scroll brings in
// come in on a known background. Without colours the terminal's own
// background is the only one, so the same holds on any terminal.

namespace quorvel {

class Renderer {
 public:
  Renderer(OutputCharset charset, int columns, int rows, TerminalCapabilities capabilities = {});

  // The terminal has a new size: the next update redraws everything.
  void resize(int columns, int rows);
  // The terminal's contents are unknown (the program was stopped and
  // continued): the next update redraws everything.
  void invalidate() { full_ = true; }

  // The bytes that bring the terminal to show `screen`, with the cursor at
  // the model's cursor.
  [[nodiscard]] std::string update(const Screen& screen);

  [[nodiscard]] bool framed() const { return offset_ == 1; }

 private:
  // Rows `top` to `bottom` of the text area moved by `rows`: down when
  // positive, up when negative; the rows brought in are blank.
  struct Shift {
    int top = 1;
    int bottom = kTextRows;
    int rows = 0;
    [[nodiscard]] bool broughtIn(int row) const {
      return rows > 0 ? row >= top && row < top + rows : row > bottom + rows && row <= bottom;
    }
  };

  // The text area's rows against the copy of the sent cells: the digest of
  // each model row as this terminal shows it and of each sent row, and
  // whether the model row may be found elsewhere: it holds more than blanks
  // and the terminal does not show it in its place already.
  struct RowDigests {
    std::array<std::size_t, kTextRows + 1> model{};
    std::array<std::size_t, kTextRows + 1> sent{};
    std::array<bool, kTextRows + 1> movable{};
  };
  // A shift by some rows and how many movable rows it brings to their place.
  struct ShiftMatch {
    Shift shift;
    int count = 0;
  };
  // The blanks on one background from column index `first`: `last` the last
  // changed one, `end` the column after them; `toRowEnd` when they run to
  // the terminal's last column.
  struct BlankStretch {
    int first = 0;
    int last = 0;
    int end = 0;
    int background = 0;
    bool toRowEnd = false;
  };

  // The update, the text area first shifted (rows 0: not shifted).
  [[nodiscard]] std::string draw(const Screen& screen, Shift shift);
  // The shift that brings the most rows the terminal shows to where the
  // model has them, if any.
  [[nodiscard]] Shift bestShift(const Screen& screen) const;
  [[nodiscard]] RowDigests digestRows(const Screen& screen) const;
  [[nodiscard]] bool rowMatches(const Screen& screen, const RowDigests& digests, int modelRow, int sentRow) const;
  [[nodiscard]] ShiftMatch matchShift(const Screen& screen, const RowDigests& digests, int rows) const;
  [[nodiscard]] bool showsTextArea() const;
  [[nodiscard]] bool fillsTerminal() const;
  [[nodiscard]] bool erasesInBackground() const;
  [[nodiscard]] bool drawsFrame() const;
  // The cell as this terminal shows it, in the copy of the sent cells.
  [[nodiscard]] Cell shownAs(const Cell& cell) const;
  // Whether the terminal shows the model's cell already.
  [[nodiscard]] bool matches(const Cell& model, const Cell& sent) const;
  [[nodiscard]] int commonBlankBackground(const Screen& screen, int firstRow, int lastRow) const;
  void clear(EscapeWriter& writer, const Screen& screen);
  void scrollText(EscapeWriter& writer, const Screen& screen, Shift shift);
  void drawFrame(EscapeWriter& writer, int colour);
  void drawFrameSide(EscapeWriter& writer, int terminalRow, int terminalColumn);
  void drawRow(EscapeWriter& writer, const Screen& screen, int row, bool newFrameSides);
  // Erases the blanks from column index `first` when that is shorter than
  // writing the changed ones; returns the last column index dealt with, or
  // -1 when the blanks are to be written.
  int eraseBlanks(EscapeWriter& writer, const Screen::Row& cells, Screen::Row& sent, int row, int first);
  [[nodiscard]] bool changedAt(const Screen::Row& cells, const Screen::Row& sent, int i) const;
  [[nodiscard]] BlankStretch blankStretch(const Screen::Row& cells, const Screen::Row& sent, int first) const;
  // Whether erasing the stretch sends fewer bytes than writing its changed
  // cells, both counted to the next changed cell.
  [[nodiscard]] bool erasingIsShorter(const EscapeWriter& writer, const Screen::Row& cells, const Screen::Row& sent,
                                      int terminalRow, const BlankStretch& stretch) const;
  void eraseStretch(EscapeWriter& to, int terminalRow, const BlankStretch& stretch) const;
  void placeCursor(EscapeWriter& writer, const Screen& screen);

  OutputCharset charset_;
  TerminalCapabilities capabilities_;
  int columns_ = 1;
  int rows_ = 1;
  int offset_ = 0;  // 1 when the frame surrounds the screen
  bool full_ = true;
  std::array<Screen::Row, kScreenRows> sent_{};
  int sentBorder_ = -1;
  long sentScrollCount_ = 0;  // the model's scroll count at the last update
  EscapeWriter::State terminal_;
};

}  // namespace quorvel
