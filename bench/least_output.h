#pragma once

#include <cstddef>
#include <optional>

#include "console/screen.h"

// An estimate, independent of the renderer, of the fewest bytes an ANSI
// terminal of 80x25 needs to go from one screen to the next without
// repainting a cell that did not change: the UTF-8 bytes of every changed
// cell, the shortest SGR for every change of colour between them (taken in
// reading order), the shortest cursor movement over every gap, and the move
// to the model's cursor at the end. Movements are priced at the cheapest of
// CUP, CHA, CUF, CUB, CUU, CUD, CR, BS and CR LF; a cell written in the last
// column leaves the cursor waiting to wrap, so the next row's first cell
// follows for free.
//
// When the text area scrolled in between, the terminal may scroll it too,
// if that costs less: a scroll region around rows 1 to 24 (which homes the
// cursor), SU or line feeds at its bottom margin, whichever is shorter, and
// the region reset (homing the cursor again); the rows brought in are
// unknown, so every one of their cells counts as changed.
//
// On a terminal that erases in the current background colour, erasing is
// priced too: a stretch of blanks on one background, up to its last changed
// cell, costs the move to its start, the background's SGR where it differs,
// and ECH (or EL, 3 bytes, where it runs to column 80), whichever of that
// and writing the blanks is less; the whole screen may be cleared first in
// any one background (its SGR and ED, the cursor staying), every blank on
// that background then showing already; and the rows a scroll brings in
// are blank on the background set before it, whichever is cheapest.
//
// Rows the terminal shows elsewhere in the text area, whether the model
// scrolled or not, may be moved up or down to their place the same way
// (reverse index or SD to move them down), within the rows from the first
// to the last of them.

namespace quorvel::bench {

class LeastOutput {
 public:
  explicit LeastOutput(bool erasesInBackground = false) : erases_(erasesInBackground) {}

  // What the terminal holds is unknown (start-up): every cell counts as
  // changed, and neither the cursor nor the colours are known.
  std::size_t firstScreen(const Screen& screen);
  // The least from `previous`, as the terminal shows it, to `next`,
  // scrolling the text area first when that costs less.
  std::size_t nextScreen(const Screen& previous, const Screen& next);
  // As nextScreen, never scrolling: every moved row is repainted.
  std::size_t nextScreenRepainting(const Screen& previous, const Screen& next);

 private:
  std::size_t draw(const Screen* previous, const Screen& next);
  // The least of drawing over `previous` (unknown when null) and, on a
  // terminal that erases, of clearing the screen first.
  std::size_t drawOrClear(const Screen* previous, const Screen& next);
  // The least of clearing the whole screen in some background and drawing
  // what is not blank on it.
  std::size_t drawCleared(const Screen& next);
  // Rows `top` to `bottom` of the text area moved by `rows`, down when
  // positive.
  struct Region {
    int top;
    int bottom;
    int rows;
  };
  // The region that brings the rows the terminal shows elsewhere to their
  // place in the next screen, moved by `rows`.
  static std::optional<Region> regionHolding(const Screen& previous, const Screen& next, int rows);
  std::size_t scrollThenDraw(const Screen& previous, const Screen& next, const Region& region, int background);
  std::size_t moveTo(int row, int column);
  std::size_t setBackground(int background);
  // The cost of the changed cells of one row from `first` to `last`
  // (columns), written one by one.
  std::size_t writeCells(const Screen* previous, const Screen& next, int row, int first, int last);

  bool erases_;
  // Where the terminal's cursor is; row 0 while unknown. A cell written in
  // column 80 leaves it there waiting to wrap.
  int row_ = 0;
  int column_ = 0;
  bool pendingWrap_ = false;
  int foreground_ = -1;  // -1 while unknown
  int background_ = -1;
};

// How many cells differ between two screens (all 2000 against nothing).
[[nodiscard]] int changedCells(const Screen* previous, const Screen& next);

// What the terminal holds after scrolling `previous`'s text area up by
// `rows` (1 to 23): the rows brought in hold a cell the model never has, so
// that every one of them differs from the next screen; or, given a
// background, blanks erased on it.
[[nodiscard]] Screen scrolledUp(const Screen& previous, int rows, int background = -1);

}  // namespace quorvel::bench
