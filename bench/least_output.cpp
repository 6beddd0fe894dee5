/*
 * Prices terminal output in bytes without producing any, by simulating the cursor, the pending
 * wrap and the colours as each sequence would leave them. Every alternative (repaint, clear first,
 * scroll first, erase or write blanks) runs on a copy of the object, and the cheapest copy is
 * assigned back, so the state always matches the output that was counted. All paths end in draw,
 * which prices cells and movements through writeCells and moveTo. Because the state carries over,
 * firstScreen comes first and the later screens must follow in the order they are shown.
 */
#include "least_output.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/cp437.h"

namespace quorvel::bench {

namespace {

std::size_t digits(int n) { return std::to_string(n).size(); }

// ESC [ n X, where n may be left out when it is 1.
std::size_t relative(int n) { return 3 + (n > 1 ? digits(n) : 0); }

// ESC [ row ; column H, leaving out what defaults to 1.
std::size_t absolute(int row, int column) {
  // Row 1, column 5 is ESC [ ; 5 H, 5 bytes: the semicolon stays whenever a column is given, even
  // with the row left out.
  return 3 + (row > 1 ? digits(row) : 0) + (column > 1 ? 1 + digits(column) : 0);
}

// ESC [ 9x m or ESC [ 4x m or both, in the bright range where needed.
std::size_t sgr(bool foreground, bool background, int backgroundColour) {
  const std::size_t background_digits = backgroundColour < 8 ? 2 : 3;
  if (foreground && background) {
    // One sequence for both colours shares its frame: 8 bytes for a background below 8, against 5
    // + 5 for two separate ones.
    return 3 + 2 + 1 + background_digits;
  }
  return foreground ? 3 + 2 : 3 + background_digits;
}

// A cell erased on a background shows every blank on it.
constexpr std::uint8_t kErased = 0xFE;
Cell erasedOn(int background) { return Cell{' ', kErased, static_cast<std::uint8_t>(background)}; }

bool shows(const Screen* previous, const Screen& next, int row, int column) {
  if (previous == nullptr) {
    return false;
  }
  const Cell& shown = previous->at(row, column);
  const Cell& wanted = next.at(row, column);
  // An erased cell has no foreground to compare, so it satisfies a blank of any foreground on its
  // background. An ordinary blank must match exactly, foreground included.
  return shown == wanted || (shown.fg == kErased && wanted.ch == ' ' && (wanted.bg & 7) == shown.bg);
}

std::size_t glyphBytes(unsigned char code) {
  std::string utf8;
  appendUtf8Char(utf8, cp437Glyph(code));
  return utf8.size();
}

}  // namespace

int changedCells(const Screen* previous, const Screen& next) {
  int changed = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // This compares cells exactly, unlike shows, so a blank wanted where the terminal holds an
      // erased one still counts as changed.
      if (previous == nullptr || previous->at(row, column) != next.at(row, column)) {
        ++changed;
      }
    }
  }
  return changed;
}

std::size_t LeastOutput::firstScreen(const Screen& screen) {
  // Row 0 is enough to mark the cursor unknown: moveTo ignores the column and the pending wrap
  // until it has set a row.
  row_ = 0;
  foreground_ = -1;
  background_ = -1;
  return drawOrClear(nullptr, screen);
}

Screen scrolledUp(const Screen& previous, int rows, int background) {
  Screen shifted = previous;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row + rows <= kTextRows) {
      shifted.row(row) = previous.row(row + rows);
    } else {
      // The rows below the text area keep their copy from `previous`. With rows = 2, row 1 takes
      // row 3, and rows 23 and 24 are filled here.
      shifted.row(row).fill(background < 0 ? Cell{' ', 0xFF, 0xFF} : erasedOn(background));
    }
  }
  return shifted;
}

std::size_t LeastOutput::nextScreenRepainting(const Screen& previous, const Screen& next) {
  return drawOrClear(&previous, next);
}

std::size_t LeastOutput::drawOrClear(const Screen* previous, const Screen& next) {
  // The direct drawing runs on a copy because drawCleared must start from the state before it. On
  // a tie the direct one wins and overwrites what drawCleared left in this object.
  LeastOutput plain = *this;
  const std::size_t direct = plain.draw(previous, next);
  if (!erases_) {
    *this = plain;
    return direct;
  }
  const std::size_t cleared = drawCleared(next);
  if (direct <= cleared) {
    *this = plain;
    return direct;
  }
  return cleared;
}

std::size_t LeastOutput::drawCleared(const Screen& next) {
  std::size_t least = SIZE_MAX;
  LeastOutput best = *this;
  for (int background = 0; background < 8; ++background) {
    // Each background starts from the same state, so the eight prices are comparable and one
    // trial's colours do not leak into the next.
    LeastOutput clearing = *this;
    // ESC [ 2 J; the cursor stays where it was.
    std::size_t bytes = clearing.setBackground(background) + 4;
    Screen cleared;
    for (int row = 1; row <= kScreenRows; ++row) {
      cleared.row(row).fill(erasedOn(background));
    }
    // Clearing also loses cells that were already right, so everything except blanks on this
    // background is paid for again.
    bytes += clearing.draw(&cleared, next);
    if (bytes < least) {
      least = bytes;
      best = clearing;
    }
  }
  *this = best;
  return least;
}

std::size_t LeastOutput::setBackground(int background) {
  if (background == background_) {
    return 0;
  }
  background_ = background;
  return sgr(false, true, background);
}

std::size_t LeastOutput::nextScreen(const Screen& previous, const Screen& next) {
  const long scrolled = next.scrollCount - previous.scrollCount;
  LeastOutput best = *this;
  std::size_t least = best.nextScreenRepainting(previous, next);
  auto consider = [&](const Region& region) {
    // Rows brought in unknown, or, erasing, blank on any one background.
    for (int background = -1; background < (erases_ ? 8 : 0); ++background) {
      LeastOutput scrolling = *this;
      const std::size_t viaScroll = scrolling.scrollThenDraw(previous, next, region, background);
      if (viaScroll < least) {
        least = viaScroll;
        best = scrolling;
      }
    }
  };
  // A scroll of 24 rows or more leaves no old row in the text area to reuse.
  if (scrolled >= 1 && scrolled < kTextRows) {
    consider(Region{1, kTextRows, -static_cast<int>(scrolled)});
  }
  // Every shift from 23 rows up (negative) to 23 down is tried, whatever the scroll counter says.
  for (int rows = 1 - kTextRows; rows < kTextRows; ++rows) {
    if (rows != 0) {
      if (const auto region = regionHolding(previous, next, rows)) {
        consider(*region);
      }
    }
  }
  *this = best;
  return least;
}

std::optional<LeastOutput::Region> LeastOutput::regionHolding(const Screen& previous, const Screen& next, int rows) {
  auto rowShows = [&](int shownRow, int row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& shown = previous.at(shownRow, column);
      const Cell& wanted = next.at(row, column);
      if (!(shown == wanted || (shown.fg == kErased && wanted.ch == ' ' && (wanted.bg & 7) == shown.bg))) {
        return false;
      }
    }
    return true;
  };
  int first = 0;
  int last = 0;
  for (int row = std::max(1, 1 + rows); row <= std::min(kTextRows, kTextRows + rows); ++row) {
    // Rows that are already right where they stand do not widen the region; otherwise identical
    // rows, such as blank ones, would be scrolled for nothing.
    if (rowShows(row - rows, row) && !rowShows(row, row)) {
      first = first == 0 ? row : first;
      last = row;
    }
  }
  if (first == 0) {
    return std::nullopt;
  }
  // The region must span both where the rows are and where they go. Old rows 7 to 9 wanted at 5 to
  // 7 give rows = -2 and the region 5 to 9. Rows in between that do not match move along and are
  // repainted by draw.
  return rows > 0 ? Region{first - rows, last, rows} : Region{first, std::min(kTextRows, last - rows), rows};
}

std::size_t LeastOutput::scrollThenDraw(const Screen& previous, const Screen& next, const Region& region,
                                        int background) {
  const int rows = std::abs(region.rows);
  // The background has to be set before the scroll, since the rows brought in take the colour
  // current at that moment.
  std::size_t viaScroll = background >= 0 ? setBackground(background) : 0;
  // ESC [ top ; bottom r, the top left out when it is 1. The cursor goes
  // home.
  viaScroll += 3 + (region.top > 1 ? digits(region.top) : 0) + 1 + digits(region.bottom) + 1;
  row_ = 1;
  column_ = 1;
  pendingWrap_ = false;
  // Only the price of reaching the margin is taken from this copy; the region reset sends the
  // cursor home wherever the scroll left it.
  LeastOutput moving = *this;
  if (region.rows < 0) {
    // ESC [ n S, or the line feeds at the bottom margin.
    viaScroll += std::min(relative(rows), moving.moveTo(region.bottom, 1) + static_cast<std::size_t>(rows));
  } else {
    // ESC [ n T, or reverse index (ESC M) at the top margin.
    viaScroll += std::min(relative(rows), moving.moveTo(region.top, 1) + 2 * static_cast<std::size_t>(rows));
  }
  // ESC [ r, and the cursor home again.
  viaScroll += 3;
  row_ = 1;
  column_ = 1;
  Screen shifted = previous;
  const Cell broughtIn = background < 0 ? Cell{' ', 0xFF, 0xFF} : erasedOn(background);
  for (int row = region.top; row <= region.bottom; ++row) {
    const int from = row - region.rows;
    // Rows are read from `previous`, not from the screen being built, so overlapping moves cannot
    // pick up a row already replaced. In region 5 to 9 moved by -2, row 5 takes row 7, while rows
    // 8 and 9 have no source inside the region.
    shifted.row(row) = from >= region.top && from <= region.bottom ? previous.row(from) : Screen::Row{};
    if (from < region.top || from > region.bottom) {
      shifted.row(row).fill(broughtIn);
    }
  }
  return viaScroll + draw(&shifted, next);
}

std::size_t LeastOutput::writeCells(const Screen* previous, const Screen& next, int row, int first, int last) {
  std::size_t bytes = 0;
  for (int column = first; column <= last; ++column) {
    if (shows(previous, next, row, column)) {
      continue;
    }
    const Cell& cell = next.at(row, column);
    // Cells already shown cost nothing themselves; the gap they leave is paid for here, by the
    // next cell written.
    bytes += moveTo(row, column);
    const int fg = cell.fg & 15;
    const int bg = cell.bg & 7;
    if (fg != foreground_ || bg != background_) {
      bytes += sgr(fg != foreground_, bg != background_, bg);
      foreground_ = fg;
      background_ = bg;
    }
    bytes += glyphBytes(cell.ch);
    pendingWrap_ = column == kColumns;
    row_ = row;
    column_ = pendingWrap_ ? column : column + 1;
  }
  return bytes;
}

std::size_t LeastOutput::draw(const Screen* previous, const Screen& next) {
  std::size_t bytes = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (shows(previous, next, row, column)) {
        continue;
      }
      const Cell& cell = next.at(row, column);
      if (!erases_ || cell.ch != ' ') {
        bytes += writeCells(previous, next, row, column, column);
        continue;
      }
      // The stretch of blanks on this background, to its last changed cell.
      const int background = cell.bg & 7;
      // `last` is the final changed blank, where the work may stop; `end` is the first column past
      // the whole run, which may include blanks already shown.
      int last = column;
      int end = column + 1;
      for (; end <= kColumns && next.at(row, end).ch == ' ' && (next.at(row, end).bg & 7) == background; ++end) {
        if (!shows(previous, next, row, end)) {
          last = end;
        }
      }
      int following = end;
      while (following <= kColumns && shows(previous, next, row, following)) {
        ++following;
      }
      LeastOutput writing = *this;
      std::size_t writeCost = writing.writeCells(previous, next, row, column, last);
      LeastOutput erasing = *this;
      // The two calls change separate fields, so their order does not affect the sum. A run
      // reaching column 80 can be erased to the end of the line for 3 bytes, whatever its length.
      std::size_t eraseCost = erasing.moveTo(row, column) + erasing.setBackground(background) +
                              (end > kColumns ? 3 : relative(last - column + 1));
      std::size_t writeBytes = writeCost;
      std::size_t eraseBytes = eraseCost;
      // Erasing leaves the cursor at the start of the stretch and writing leaves it past the end,
      // so the move to the next changed cell counts in the comparison. Only the stretch's own
      // bytes are added, as that move is charged when the cell is drawn. With colours set, 10
      // blanks cost 10 to write, or 5 to erase plus 5 to move on; the tie goes to writing.
      if (following <= kColumns) {
        LeastOutput afterWriting = writing;
        LeastOutput afterErasing = erasing;
        writeCost += afterWriting.moveTo(row, following);
        eraseCost += afterErasing.moveTo(row, following);
      }
      if (eraseCost < writeCost) {
        *this = erasing;
        bytes += eraseBytes;
      } else {
        *this = writing;
        bytes += writeBytes;
      }
      // The loop's increment resumes just after the last changed blank; any blanks left in the run
      // are already shown and are skipped.
      column = last;
    }
  }
  const int row = std::clamp(next.cursor.row, 1, kScreenRows);
  const int column = std::clamp(next.cursor.column, 1, kColumns);
  bytes += moveTo(row, column);
  return bytes;
}

std::size_t LeastOutput::moveTo(int row, int column) {
  const bool known = row_ > 0;
  // A glyph in column 80 leaves the wrap pending, and the next glyph wraps by itself, so the start
  // of the row below needs no movement.
  const bool wrapsThere = known && pendingWrap_ && row == row_ + 1 && column == 1;
  const bool alreadyThere = known && !pendingWrap_ && row == row_ && column == column_;
  std::size_t cost = 0;
  if (!wrapsThere && !alreadyThere) {
    cost = absolute(row, column);
    if (known) {
      // The column part on the target row: nothing, CR, BS, CHA, CUF or CUB.
      auto horizontal = [&](int from) -> std::size_t {
        if (column == from) {
          return 0;
        }
        if (column == 1) {
          return 1;
        }
        if (column == from - 1) {
          return 1;
        }
        // From column 70 to 5, moving back 65 takes 5 bytes but naming column 5 takes 4; short
        // moves can favour the relative form.
        const std::size_t shift = relative(column > from ? column - from : from - column);
        return std::min(shift, 3 + digits(column));
      };
      if (row == row_) {
        cost = std::min(cost, horizontal(column_));
      } else {
        // A vertical move keeps the column, so the horizontal part is still priced from the old
        // one.
        const std::size_t vertical = relative(row > row_ ? row - row_ : row_ - row);
        cost = std::min(cost, vertical + horizontal(column_));
        if (row == row_ + 1 && column == 1) {
          cost = std::min<std::size_t>(cost, 2);  // CR LF
        }
      }
    }
  }
  row_ = row;
  column_ = column;
  pendingWrap_ = false;
  return cost;
}

}  // namespace quorvel::bench
