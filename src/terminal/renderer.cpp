#include "terminal/renderer.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int kFramedColumns = kColumns + 2;
constexpr int kFramedRows = kScreenRows + 2;
constexpr int kFrameForeground = 7;

}  // namespace

Renderer::Renderer(OutputCharset charset, int columns, int rows) : charset_(charset), columns_(1), rows_(1) {
  resize(columns, rows);
}

void Renderer::resize(int columns, int rows) {
  columns_ = std::max(columns, 1);
  rows_ = std::max(rows, 1);
  offset_ = columns_ >= kFramedColumns && rows_ >= kFramedRows ? 1 : 0;
  full_ = true;
}

std::string Renderer::update(const Screen& screen) {
  std::string out;
  EscapeWriter writer(out, charset_, columns_);
  writer.setState(terminal_);
  if (full_) {
    writer.clearAll();
    sentBorder_ = -1;
  }
  if (offset_ == 1 && screen.border != sentBorder_) {
    drawFrame(writer, screen.border);
  }
  for (int row = 1; row <= kScreenRows && row + offset_ <= rows_; ++row) {
    drawRow(writer, screen, row);
  }
  placeCursor(writer, screen);
  full_ = false;
  terminal_ = writer.state();
  return out;
}

void Renderer::drawFrame(EscapeWriter& writer, int colour) {
  writer.setColours(kFrameForeground, colour);
  for (int row : {1, kFramedRows}) {
    writer.moveTo(row, 1);
    for (int column = 1; column <= kFramedColumns; ++column) {
      writer.put(' ');
    }
  }
  for (int row = 2; row < kFramedRows; ++row) {
    writer.moveTo(row, 1);
    writer.put(' ');
    writer.moveTo(row, kFramedColumns);
    writer.put(' ');
  }
  sentBorder_ = colour;
}

void Renderer::drawRow(EscapeWriter& writer, const Screen& screen, int row) {
  const Screen::Row& cells = screen.row(row);
  Screen::Row& sent = sent_[static_cast<std::size_t>(row - 1)];
  const int visible = std::min(kColumns, columns_ - offset_);
  // The damaged range: the first and the last column that changed.
  int first = 0;
  int last = -1;
  for (int i = 0; i < visible; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (full_ || cells[index] != sent[index]) {
      if (last < 0) {
        first = i;
      }
      last = i;
    }
  }
  for (int i = first; i <= last; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const Cell& cell = cells[index];
    if (!full_ && cell == sent[index]) {
      continue;
    }
    writer.moveTo(row + offset_, i + 1 + offset_);
    writer.setColours(cell.fg & 15, cell.bg & 7);
    writer.put(cell.ch);
    sent[index] = cell;
  }
}

void Renderer::placeCursor(EscapeWriter& writer, const Screen& screen) {
  // In the line-full state the cursor shows in column 80.
  const int row = std::clamp(screen.cursor.row, 1, kScreenRows) + offset_;
  const int column = std::clamp(screen.cursor.column, 1, kColumns) + offset_;
  writer.moveTo(std::min(row, rows_), std::min(column, columns_));
}

}  // namespace quorvel
