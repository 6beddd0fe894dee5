#pragma once

#include <cstddef>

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

namespace quorvel::bench {

class LeastOutput {
 public:
  // What the terminal holds is unknown (start-up): every cell counts as
  // changed, and neither the cursor nor the colours are known.
  std::size_t firstScreen(const Screen& screen);
  // The least from `previous`, as the terminal shows it, to `next`.
  std::size_t nextScreen(const Screen& previous, const Screen& next);
  // As nextScreen, but a text area that scrolled in between may first be
  // scrolled on the terminal too (cursor to row 24, one line feed a row),
  // the rows it brings in being unknown, when that costs less. The renderer
  // does not scroll: this measures what scrolling would save.
  std::size_t nextScreenScrolling(const Screen& previous, const Screen& next);

 private:
  std::size_t draw(const Screen* previous, const Screen& next);
  std::size_t moveTo(int row, int column);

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

}  // namespace quorvel::bench
