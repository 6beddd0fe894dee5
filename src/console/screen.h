#pragma once

#include <array>
#include <cstdint>
#include <string>

// The console's screen: 25 rows of 80 cells, each holding one code page 437
// character and its foreground (0-15) and background (0-7) colour, in the
// classic PC text palette (0 black, 1 blue, 2 green, ... 14 yellow, 15 white).
//
// Rows 1 to 24 are the text area: all printing happens there and scrolling
// moves only those rows; row 25 is never written. Rows and columns count from
// 1, as the screens are described.
//
// The cursor is a row and a column plus the line-full state: after a
// character lands in column 80 the cursor stays on that row, shown at column
// 80, until the next output decides where it goes. So a row of exactly 80
// characters followed by the end of the line leaves no empty row.
//
// The border is the frame around the text area; it has a colour and no
// characters.

namespace quorvel {

inline constexpr int kScreenRows = 25;
inline constexpr int kTextRows = 24;
inline constexpr int kColumns = 80;

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;

  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cursor {
  int row = 1;
  int column = 1;
  bool lineFull = false;

  // The column counted from 0, the line-full state counting as 80: how many
  // characters of the row lie left of where the next one goes.
  [[nodiscard]] int offset() const { return lineFull ? kColumns : column - 1; }

  friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Screen {
 public:
  using Row = std::array<Cell, kColumns>;

  [[nodiscard]] const Cell& at(int row, int column) const { return rows_.at(index(row)).at(index(column)); }
  Cell& at(int row, int column) { return rows_.at(index(row)).at(index(column)); }
  [[nodiscard]] const Row& row(int row) const { return rows_.at(index(row)); }
  Row& row(int row) { return rows_.at(index(row)); }

  // The characters of a row, all 80 of them.
  [[nodiscard]] std::string rowText(int row) const;
  // The characters of a row without its trailing blanks.
  [[nodiscard]] std::string trimmedRowText(int row) const;

  Cursor cursor;
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  std::uint8_t border = 0;
  // How many times the text area has scrolled; lets a writer that remembers
  // a row number follow its text upwards.
  long scrollCount = 0;

 private:
  static std::size_t index(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

  std::array<Row, kScreenRows> rows_{};
};

}  // namespace quorvel
