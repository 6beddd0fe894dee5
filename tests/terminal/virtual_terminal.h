#pragma once

#include <string>
#include <string_view>
#include <vector>

// A small ANSI terminal for tests: it understands what the renderer sends
// (cursor position and forward moves, SGR colours, erase display, UTF-8
// text with the pending wrap of the last column) and keeps the grid, so a
// test can compare what a real terminal would show with the model. Any
// other sequence fails the test.

namespace quorvel::testing {

struct TerminalCell {
  std::string ch = " ";  // UTF-8
  int fg = -1;           // ANSI 0-15, -1 the default colour
  int bg = -1;
};

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), grid_(static_cast<std::size_t>(rows), std::vector<TerminalCell>(columns)) {}

  // Interprets the bytes; returns false on a sequence it does not know.
  bool feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 27) {
        std::size_t end = i + 2;
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
          return false;
        }
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
          ++end;
        }
        if (end >= bytes.size() || !sequence(bytes.substr(i + 2, end - i - 2), bytes[end])) {
          return false;
        }
        i = end + 1;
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
            cell = TerminalCell{" ", -1, fg_ < 0 ? -1 : bg_};
          }
        }
        return values[0] == 2;
      case 'm':
        for (int v : values) {
          if (v == 0) {
            fg_ = bg_ = -1;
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

  void print(const std::string& ch) {
    if (pendingWrap_) {
      pendingWrap_ = false;
      column_ = 1;
      if (row_ < rows_) {
        ++row_;
      } else {
        grid_.erase(grid_.begin());
        grid_.emplace_back(columns_);
      }
    }
    grid_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = TerminalCell{ch, fg_, bg_};
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  int columns_;
  int rows_;
  std::vector<std::vector<TerminalCell>> grid_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  int fg_ = -1;
  int bg_ = -1;
};

}  // namespace quorvel::testing
