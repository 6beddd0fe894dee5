#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A CSV text as the tests read it: each row a map from its column's name in
// the header to its cell, so that a test names the column it reads and a
// column added anywhere leaves it alone. Cells are read as the writers
// quote them: a cell in double quotes may hold commas and doubled quotes.

namespace quorvel::testing {

using CsvRow = std::map<std::string, std::string, std::less<>>;

// The cells of one line.
inline std::vector<std::string> csvCells(std::string_view line) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The rows after the header line, by its names. A row with another number
// of cells than the header has is refused.
inline std::vector<CsvRow> csvRows(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<CsvRow> rows;
  if (lines.empty()) {
    return rows;
  }
  const std::vector<std::string> header = csvCells(lines[0]);
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string> cells = csvCells(lines[l]);
    if (cells.size() != header.size()) {
      throw std::runtime_error("CSV line " + std::to_string(l + 1) + " has " + std::to_string(cells.size()) +
                               " cells for the header's " + std::to_string(header.size()) + ": " + lines[l]);
    }
    CsvRow& row = rows.emplace_back();
    for (std::size_t c = 0; c < header.size(); ++c) {
      row.emplace(header[c], cells[c]);
    }
  }
  return rows;
}

// The cell of the column; a column the row has not is a failure.
inline const std::string& cell(const CsvRow& row, std::string_view column) {
  const auto found = row.find(column);
  if (found == row.end()) {
    throw std::runtime_error("no column " + std::string(column));
  }
  return found->second;
}

// The names of the header, in order.
inline std::vector<std::string> csvHeader(std::string_view text) { return csvCells(text.substr(0, text.find('\n'))); }

}  // namespace quorvel::testing
