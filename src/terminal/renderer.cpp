#include "terminal/renderer.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int kFramedColumns = kColumns + 2;
constexpr int kFramedRows = kScreenRows + 2;
constexpr int kFrameForeground = 7;

// A cell the model never holds (its colours run to 15): what the copy of
// the sent cells keeps for a cell whose contents on the terminal are not
// known, so that it differs from whatever the model has there.
constexpr Cell kUnknownCell{' ', 0xFF, 0xFF};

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
  const long scrolled = screen.scrollCount - sentScrollCount_;
  sentScrollCount_ = screen.scrollCount;
  if (full_ || !showsTextArea() || scrolled < 1 || scrolled >= kTextRows) {
    return draw(screen, 0);
  }
  Renderer scrolling = *this;
  std::string viaScroll = scrolling.draw(screen, static_cast<int>(scrolled));
  std::string direct = draw(screen, 0);
  if (viaScroll.size() < direct.size()) {
    *this = scrolling;
    return viaScroll;
  }
  return direct;
}

std::string Renderer::draw(const Screen& screen, int scrolled) {
  std::string out;
  EscapeWriter writer(out, charset_, columns_);
  writer.setState(terminal_);
  if (full_) {
    writer.clearAll();
    sentBorder_ = -1;
  }
  if (scrolled > 0) {
    scrollText(writer, scrolled);
  }
  // The scroll brought in rows whose frame cells are blank; a new border
  // colour redraws the whole frame anyway.
  bool newFrameSides = offset_ == 1 && scrolled > 0;
  if (offset_ == 1 && screen.border != sentBorder_) {
    drawFrame(writer, screen.border);
    newFrameSides = false;
  }
  for (int row = 1; row <= kScreenRows && row + offset_ <= rows_; ++row) {
    drawRow(writer, screen, row, newFrameSides && row <= kTextRows && row > kTextRows - scrolled);
  }
  placeCursor(writer, screen);
  full_ = false;
  terminal_ = writer.state();
  return out;
}

bool Renderer::showsTextArea() const { return rows_ >= kTextRows + offset_ && columns_ >= kColumns + offset_; }

void Renderer::scrollText(EscapeWriter& writer, int rows) {
  // Columns right of the screen and its frame keep the terminal's own
  // colours; a terminal that fills the rows it brings in with the current
  // background would paint them.
  if (columns_ > kColumns + 2 * offset_) {
    writer.resetColours();
  }
  writer.scrollUp(1 + offset_, kTextRows + offset_, rows);
  const auto moved = static_cast<std::ptrdiff_t>(rows);
  std::move(sent_.begin() + moved, sent_.begin() + kTextRows, sent_.begin());
  for (auto row = sent_.begin() + (kTextRows - moved); row != sent_.begin() + kTextRows; ++row) {
    row->fill(kUnknownCell);
  }
}

void Renderer::drawFrame(EscapeWriter& writer, int colour) {
  sentBorder_ = colour;
  writer.setColours(kFrameForeground, colour);
  for (int row : {1, kFramedRows}) {
    writer.moveTo(row, 1);
    for (int column = 1; column <= kFramedColumns; ++column) {
      writer.put(' ');
    }
  }
  for (int row = 2; row < kFramedRows; ++row) {
    drawFrameSide(writer, row, 1);
    drawFrameSide(writer, row, kFramedColumns);
  }
}

void Renderer::drawFrameSide(EscapeWriter& writer, int terminalRow, int terminalColumn) {
  writer.moveTo(terminalRow, terminalColumn);
  writer.setColours(kFrameForeground, sentBorder_);
  writer.put(' ');
}

void Renderer::drawRow(EscapeWriter& writer, const Screen& screen, int row, bool newFrameSides) {
  if (newFrameSides) {
    drawFrameSide(writer, row + offset_, 1);
  }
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
  if (newFrameSides) {
    drawFrameSide(writer, row + offset_, kFramedColumns);
  }
}

void Renderer::placeCursor(EscapeWriter& writer, const Screen& screen) {
  // In the line-full state the cursor shows in column 80.
  const int row = std::clamp(screen.cursor.row, 1, kScreenRows) + offset_;
  const int column = std::clamp(screen.cursor.column, 1, kColumns) + offset_;
  writer.moveTo(std::min(row, rows_), std::min(column, columns_));
}

}  // namespace quorvel
