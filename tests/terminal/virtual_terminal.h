#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

// A small ANSI terminal for tests: it understands what the renderer and the
// hand-back send (cursor position and forward moves, SGR colours, erase
// display, erase in row (EL, to its end) and erase characters (ECH), bold
// and normal intensity, UTF-8 text with the pending wrap of the last column,
// CR, LF, the scroll region with its line feeds at the bottom margin, SU
// and reverse index at its top margin, saving and restoring the cursor, showing it) and keeps the grid, so a
// test can compare what a real terminal would show with the model. Any
// other sequence fails the test.
//
// Erased cells and the rows brought in by a scroll are blank in the default
// colours, or, as on terminals that erase with the current background
// (bce), in the SGR background.

namespace quorvel::testing {

struct TerminalCell {
  std::string ch = " ";  // UTF-8
  int fg = -1;           // ANSI 0-15, -1 the default colour
  int bg = -1;
  bool bold = false;
};

class VirtualTerminal {
 public:
  enum class Erase { DefaultBackground, CurrentBackground };

  VirtualTerminal(int columns, int rows, Erase erase = Erase::DefaultBackground)
      : columns_(columns),
        rows_(rows),
        erase_(erase),
        grid_(static_cast<std::size_t>(rows), std::vector<TerminalCell>(columns)),
        bottom_(rows) {}

  // Interprets the bytes; returns false on a sequence it does not know.
  bool feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 27 && i + 1 < bytes.size() && (bytes[i + 1] == '7' || bytes[i + 1] == '8')) {
        saveOrRestore(bytes[i + 1] == '7');
        i += 2;
        continue;
      }
      if (b == 27 && i + 1 < bytes.size() && bytes[i + 1] == 'M') {
        reverseIndex();
        i += 2;
        continue;
      }
      if (b == 27) {
        std::size_t end = i + 2;
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
          return false;
        }
        const bool isPrivate = end < bytes.size() && bytes[end] == '?';
        end += isPrivate ? 1 : 0;
        const std::size_t start = end;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
          ++end;
        }
        if (end >= bytes.size()) {
          return false;
        }
        const std::string_view parameters = bytes.substr(start, end - start);
        if (isPrivate ? !privateSequence(parameters, bytes[end]) : !sequence(parameters, bytes[end])) {
          return false;
        }
        i = end + 1;
        continue;
      }
      if (b == '\r') {
        column_ = 1;
        pendingWrap_ = false;
        ++i;
        continue;
      }
      if (b == '\n') {
        lineFeed();
        ++i;
        continue;
      }
      if (b < 32 || b == 127) {
        return false;
      }
      std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      print(std::string(bytes.substr(i, length)));
      i += length;
    }
    return true;
  }

  [[nodiscard]] const TerminalCell& at(int row, int column) const {
    return grid_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
  }
  [[nodiscard]] std::string rowText(int row) const {
    std::string text;
    for (const TerminalCell& cell : grid_.at(static_cast<std::size_t>(row - 1))) {
      text += cell.ch;
    }
    return text;
  }
  [[nodiscard]] int cursorRow() const { return row_; }
  [[nodiscard]] int cursorColumn() const { return column_; }
  // A scroll region other than the whole terminal is set.
  [[nodiscard]] bool regionSet() const { return top_ != 1 || bottom_ != rows_; }
  // How many rows the scroll region has moved up so far, by line feeds at
  // its bottom margin, SU or a wrap there.
  [[nodiscard]] int scrolledRows() const { return scrolledRows_; }
  [[nodiscard]] bool cursorShown() const { return cursorShown_; }

 private:
  static std::vector<int> numbers(std::string_view text) {
    std::vector<int> values;
    std::string number;
    for (char c : std::string(text) + ";") {
      if (c == ';') {
        values.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += c;
      }
    }
    return values;
  }

  bool sequence(std::string_view parameters, char final) {
    const std::vector<int> values = numbers(parameters);
    switch (final) {
      case 'H':
        row_ = std::max(values[0], 1);
        column_ = values.size() > 1 ? std::max(values[1], 1) : 1;
        pendingWrap_ = false;
        return row_ <= rows_ && column_ <= columns_;
      case 'C':
        column_ = std::min(columns_, column_ + std::max(values[0], 1));
        pendingWrap_ = false;
        return true;
      case 'J':
        for (auto& row : grid_) {
          for (auto& cell : row) {
            cell = blank();
          }
        }
        return values[0] == 2;
      case 'K':
        eraseCells(columns_ - column_ + 1);
        return values[0] == 0;
      case 'X':
        eraseCells(std::max(values[0], 1));
        return values.size() == 1;
      case 'r':
        // DECSTBM: the margins, then the cursor goes home.
        top_ = std::max(values[0], 1);
        bottom_ = values.size() > 1 && values[1] > 0 ? values[1] : rows_;
        row_ = 1;
        column_ = 1;
        pendingWrap_ = false;
        return values.size() <= 2 && top_ < bottom_ && bottom_ <= rows_;
      case 'S':
        for (int n = std::max(values[0], 1); n > 0; --n) {
          scrollRegion();
        }
        return values.size() == 1;
      case 'm':
        for (int v : values) {
          if (v == 0) {
            fg_ = bg_ = -1;
            bold_ = false;
          } else if (v == 1 || v == 22) {
            bold_ = v == 1;
          } else if (v >= 30 && v <= 37) {
            fg_ = v - 30;
          } else if (v >= 90 && v <= 97) {
            fg_ = v - 90 + 8;
          } else if (v >= 40 && v <= 47) {
            bg_ = v - 40;
          } else if (v >= 100 && v <= 107) {
            bg_ = v - 100 + 8;
          } else {
            return false;
          }
        }
        return true;
      default:
        return false;
    }
  }

  bool privateSequence(std::string_view parameters, char final) {
    // DECTCEM: show or hide the cursor.
    if (parameters != "25" || (final != 'h' && final != 'l')) {
      return false;
    }
    cursorShown_ = final == 'h';
    return true;
  }

  void saveOrRestore(bool save) {
    if (save) {
      saved_ = {row_, column_, fg_, bg_};
      savedWrap_ = pendingWrap_;
    } else {
      row_ = saved_[0];
      column_ = saved_[1];
      fg_ = saved_[2];
      bg_ = saved_[3];
      pendingWrap_ = savedWrap_;
    }
  }

  // An erased cell.
  [[nodiscard]] TerminalCell blank() const {
    return TerminalCell{" ", -1, erase_ == Erase::CurrentBackground ? bg_ : -1};
  }

  // From the cursor on, within its row; the cursor stays.
  void eraseCells(int count) {
    auto& row = grid_[static_cast<std::size_t>(row_ - 1)];
    for (int column = column_; column < column_ + count && column <= columns_; ++column) {
      row[static_cast<std::size_t>(column - 1)] = blank();
    }
    pendingWrap_ = false;
  }

  // The rows of the scroll region move up one; the bottom one comes in
  // blank.
  void scrollRegion() {
    const auto top = grid_.begin() + (top_ - 1);
    const auto bottom = grid_.begin() + bottom_;
    std::rotate(top, top + 1, bottom);
    grid_[static_cast<std::size_t>(bottom_ - 1)].assign(static_cast<std::size_t>(columns_), blank());
    ++scrolledRows_;
  }

  // Up a row, scrolling the region down at its top margin (RI); the column
  // stays.
  void reverseIndex() {
    pendingWrap_ = false;
    if (row_ == top_) {
      const auto top = grid_.begin() + (top_ - 1);
      std::rotate(top, grid_.begin() + bottom_ - 1, grid_.begin() + bottom_);
      grid_[static_cast<std::size_t>(top_ - 1)].assign(static_cast<std::size_t>(columns_), blank());
      ++scrolledRows_;
    } else if (row_ > 1) {
      --row_;
    }
  }

  // Down a row, scrolling the region at its bottom margin; the column stays.
  void lineFeed() {
    pendingWrap_ = false;
    if (row_ == bottom_) {
      scrollRegion();
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  void print(const std::string& ch) {
    if (pendingWrap_) {
      column_ = 1;
      lineFeed();
    }
    grid_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] =
        TerminalCell{ch, fg_, bg_, bold_};
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  int columns_;
  int rows_;
  Erase erase_;
  std::vector<std::vector<TerminalCell>> grid_;
  int top_ = 1;
  int bottom_;
  int scrolledRows_ = 0;
  std::array<int, 4> saved_{1, 1, -1, -1};
  bool savedWrap_ = false;
  bool cursorShown_ = true;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  int fg_ = -1;
  int bg_ = -1;
  bool bold_ = false;
};

}  // namespace quorvel::testing
