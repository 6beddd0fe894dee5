#include "least_output.h"

#include <algorithm>
#include <string>

#include "console/cp437.h"

namespace quorvel::bench {

namespace {

std::size_t digits(int n) { return std::to_string(n).size(); }

// ESC [ n X, where n may be left out when it is 1.
std::size_t relative(int n) { return 3 + (n > 1 ? digits(n) : 0); }

// ESC [ row ; column H, leaving out what defaults to 1.
std::size_t absolute(int row, int column) {
  return 3 + (row > 1 ? digits(row) : 0) + (column > 1 ? 1 + digits(column) : 0);
}

// ESC [ 9x m or ESC [ 4x m or both, in the bright range where needed.
std::size_t sgr(bool foreground, bool background, int backgroundColour) {
  const std::size_t background_digits = backgroundColour < 8 ? 2 : 3;
  if (foreground && background) {
    return 3 + 2 + 1 + background_digits;
  }
  return foreground ? 3 + 2 : 3 + background_digits;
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
      if (previous == nullptr || previous->at(row, column) != next.at(row, column)) {
        ++changed;
      }
    }
  }
  return changed;
}

std::size_t LeastOutput::firstScreen(const Screen& screen) {
  row_ = 0;
  foreground_ = -1;
  background_ = -1;
  return draw(nullptr, screen);
}

Screen scrolledUp(const Screen& previous, int rows) {
  Screen shifted = previous;
  for (int row = 1; row <= kTextRows; ++row) {
    if (row + rows <= kTextRows) {
      shifted.row(row) = previous.row(row + rows);
    } else {
      shifted.row(row).fill(Cell{' ', 0xFF, 0xFF});
    }
  }
  return shifted;
}

std::size_t LeastOutput::nextScreenRepainting(const Screen& previous, const Screen& next) {
  return draw(&previous, next);
}

std::size_t LeastOutput::nextScreen(const Screen& previous, const Screen& next) {
  const long scrolled = next.scrollCount - previous.scrollCount;
  if (scrolled < 1 || scrolled >= kTextRows) {
    return draw(&previous, next);
  }
  const int rows = static_cast<int>(scrolled);
  LeastOutput plain = *this;
  const std::size_t direct = plain.draw(&previous, next);

  LeastOutput scrolling = *this;
  // ESC [ ; 24 r: the top margin defaults to row 1. The cursor goes home.
  std::size_t viaScroll = 3 + 1 + digits(kTextRows) + 1;
  scrolling.row_ = 1;
  scrolling.column_ = 1;
  scrolling.pendingWrap_ = false;
  // ESC [ n S, or the line feeds at the bottom margin.
  LeastOutput feeding = scrolling;
  const std::size_t lineFeeds = feeding.moveTo(kTextRows, 1) + static_cast<std::size_t>(rows);
  viaScroll += std::min(relative(rows), lineFeeds);
  // ESC [ r, and the cursor home again.
  viaScroll += 3;
  scrolling.row_ = 1;
  scrolling.column_ = 1;
  const Screen shifted = scrolledUp(previous, rows);
  viaScroll += scrolling.draw(&shifted, next);

  *this = viaScroll < direct ? scrolling : plain;
  return std::min(direct, viaScroll);
}

std::size_t LeastOutput::draw(const Screen* previous, const Screen& next) {
  std::size_t bytes = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = next.at(row, column);
      if (previous != nullptr && previous->at(row, column) == cell) {
        continue;
      }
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
  }
  const int row = std::clamp(next.cursor.row, 1, kScreenRows);
  const int column = std::clamp(next.cursor.column, 1, kColumns);
  bytes += moveTo(row, column);
  return bytes;
}

std::size_t LeastOutput::moveTo(int row, int column) {
  const bool known = row_ > 0;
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
        const std::size_t shift = relative(column > from ? column - from : from - column);
        return std::min(shift, 3 + digits(column));
      };
      if (row == row_) {
        cost = std::min(cost, horizontal(column_));
      } else {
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
