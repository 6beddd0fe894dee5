#include "terminal/renderer.h"

#include <algorithm>
#include <cstdlib>

namespace quorvel {

namespace {

constexpr int kFramedColumns = kColumns + 2;
constexpr int kFramedRows = kScreenRows + 2;
constexpr int kFrameForeground = 7;

// A cell the model never holds (its colours run to 15): what the copy of
// the sent cells keeps for a cell whose contents on the terminal are not
// known, so that it differs from whatever the model has there.
constexpr Cell kUnknownCell{' ', 0xFF, 0xFF};

// The copy's mark for a cell erased on a background: it shows any blank on
// that background, whatever the blank's foreground.
constexpr std::uint8_t kErased = 0xFE;
constexpr Cell erased(int background) { return Cell{' ', kErased, static_cast<std::uint8_t>(background)}; }

constexpr bool isBlank(const Cell& cell) { return cell.ch == ' '; }

// A shift costs at least its region, its line feeds and the reset.
constexpr std::size_t kShortestShift = 12;

std::size_t nonBlankCells(const Screen& screen) {
  std::size_t count = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    const Screen::Row& cells = screen.row(row);
    count += static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](const Cell& cell) { return !isBlank(cell); }));
  }
  return count;
}

// One cell at a terminal position, in its colours.
void sendCell(EscapeWriter& writer, int terminalRow, int terminalColumn, const Cell& cell) {
  writer.moveTo(terminalRow, terminalColumn);
  writer.setColours(cell.fg & 15, cell.bg & 7);
  writer.put(cell.ch);
}

// What a move to a cell costs from where the writer stands.
std::size_t moveCost(const EscapeWriter& from, OutputCharset charset, int columns, int row, int column) {
  std::string bytes;
  EscapeWriter writer(bytes, charset, columns);
  writer.setState(from.state());
  writer.moveTo(row, column);
  return bytes.size();
}

// A row's digest, the same whenever two rows match (a blank's foreground
// left out), so that rows are compared cell by cell only when it agrees.
std::size_t rowDigest(const Screen::Row& cells) {
  std::size_t value = 0;
  for (const Cell& cell : cells) {
    const unsigned shown = isBlank(cell) || cell.fg == kErased ? 0U : cell.fg;
    value = value * 1000003U + (static_cast<std::size_t>(cell.ch) << 16U) + (shown << 8U) + cell.bg;
  }
  return value;
}

}  // namespace

Renderer::Renderer(OutputCharset charset, int columns, int rows, TerminalCapabilities capabilities)
    : charset_(charset), capabilities_(capabilities) {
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
  const bool mayScroll = !full_ && showsTextArea();
  const bool mayClear = !full_ && erasesInBackground() && fillsTerminal();
  Renderer chosen = *this;
  std::string bytes = chosen.draw(screen, Shift{});
  auto consider = [&](Renderer candidate, Shift shift) {
    std::string other = candidate.draw(screen, shift);
    if (other.size() < bytes.size()) {
      chosen = candidate;
      bytes = std::move(other);
    }
  };
  if (mayScroll && scrolled >= 1 && scrolled < kTextRows) {
    consider(*this, Shift{1, kTextRows, -static_cast<int>(scrolled)});
  }
  // Rows found elsewhere by their contents, on a terminal that brings in
  // blanks on a known background; elsewhere only the model's own scroll is
  // followed.
  if (mayScroll && erasesInBackground() && bytes.size() > kShortestShift) {
    const Shift shift = bestShift(screen);
    if (shift.rows != 0 && shift.rows != -scrolled) {
      consider(*this, shift);
    }
  }
  // After a clear every character but a blank is sent: with no more bytes
  // than that already, clearing cannot be shorter.
  if (mayClear && bytes.size() > nonBlankCells(screen)) {
    Renderer clearing = *this;
    clearing.full_ = true;
    consider(clearing, Shift{});
  }
  *this = chosen;
  return bytes;
}

// Each shift of the text area is tried, up and down; rows are compared by
// their digests first, then cell by cell.
Renderer::Shift Renderer::bestShift(const Screen& screen) const {
  const RowDigests digests = digestRows(screen);
  Shift best;
  int bestCount = 0;
  for (int rows = 1 - kTextRows; rows < kTextRows; ++rows) {
    if (rows == 0) {
      continue;
    }
    const ShiftMatch match = matchShift(screen, digests, rows);
    if (match.count > bestCount) {
      bestCount = match.count;
      best = match.shift;
    }
  }
  return best;
}

Renderer::RowDigests Renderer::digestRows(const Screen& screen) const {
  RowDigests digests;
  for (int row = 1; row <= kTextRows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    Screen::Row shown;
    std::transform(screen.row(row).begin(), screen.row(row).end(), shown.begin(),
                   [this](const Cell& cell) { return shownAs(cell); });
    digests.model[index] = rowDigest(shown);
    digests.sent[index] = rowDigest(sent_[index - 1]);
    digests.movable[index] = std::any_of(shown.begin(), shown.end(), [](const Cell& cell) { return !isBlank(cell); });
  }
  for (int row = 1; row <= kTextRows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    digests.movable[index] = digests.movable[index] && !rowMatches(screen, digests, row, row);
  }
  return digests;
}

bool Renderer::rowMatches(const Screen& screen, const RowDigests& digests, int modelRow, int sentRow) const {
  if (digests.model[static_cast<std::size_t>(modelRow)] != digests.sent[static_cast<std::size_t>(sentRow)]) {
    return false;
  }
  const Screen::Row& cells = screen.row(modelRow);
  const Screen::Row& sent = sent_[static_cast<std::size_t>(sentRow - 1)];
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!matches(cells[i], sent[i])) {
      return false;
    }
  }
  return true;
}

Renderer::ShiftMatch Renderer::matchShift(const Screen& screen, const RowDigests& digests, int rows) const {
  int count = 0;
  int first = 0;
  int last = 0;
  for (int row = std::max(1, 1 + rows); row <= std::min(kTextRows, kTextRows + rows); ++row) {
    if (digests.movable[static_cast<std::size_t>(row)] && rowMatches(screen, digests, row, row - rows)) {
      ++count;
      first = first == 0 ? row : first;
      last = row;
    }
  }
  const Shift shift = rows > 0 ? Shift{first - rows, last, rows} : Shift{first, std::min(kTextRows, last - rows), rows};
  return {shift, count};
}

std::string Renderer::draw(const Screen& screen, Shift shift) {
  std::string out;
  EscapeWriter writer(out, charset_, columns_, capabilities_.colours);
  writer.setState(terminal_);
  if (full_) {
    clear(writer, screen);
  }
  if (shift.rows != 0) {
    scrollText(writer, screen, shift);
  }
  // The scroll brought in rows whose frame cells are blank; a new border
  // colour redraws the whole frame anyway.
  bool newFrameSides = drawsFrame() && shift.rows != 0;
  if (drawsFrame() && screen.border != sentBorder_) {
    drawFrame(writer, screen.border);
    newFrameSides = false;
  }
  for (int row = 1; row <= kScreenRows && row + offset_ <= rows_; ++row) {
    drawRow(writer, screen, row, newFrameSides && shift.broughtIn(row));
  }
  placeCursor(writer, screen);
  full_ = false;
  terminal_ = writer.state();
  return out;
}

bool Renderer::showsTextArea() const { return rows_ >= kTextRows + offset_ && columns_ >= kColumns + offset_; }

bool Renderer::fillsTerminal() const { return offset_ == 0 && columns_ == kColumns && rows_ == kScreenRows; }

bool Renderer::erasesInBackground() const {
  return capabilities_.backgroundColourErase || capabilities_.colours == ColourDepth::None;
}

bool Renderer::drawsFrame() const { return offset_ == 1 && capabilities_.colours != ColourDepth::None; }

inline Cell Renderer::shownAs(const Cell& cell) const {
  if (capabilities_.colours == ColourDepth::None) {
    return Cell{cell.ch, 7, 0};
  }
  return Cell{cell.ch, static_cast<std::uint8_t>(cell.fg & 15), static_cast<std::uint8_t>(cell.bg & 7)};
}

inline bool Renderer::matches(const Cell& model, const Cell& sent) const {
  const Cell shown = shownAs(model);
  return shown == sent || (sent.fg == kErased && isBlank(shown) && shown.bg == sent.bg);
}

int Renderer::commonBlankBackground(const Screen& screen, int firstRow, int lastRow) const {
  std::array<int, 8> counts{};
  for (int row = firstRow; row <= lastRow; ++row) {
    for (const Cell& cell : screen.row(row)) {
      if (isBlank(cell)) {
        ++counts[shownAs(cell).bg];
      }
    }
  }
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

void Renderer::clear(EscapeWriter& writer, const Screen& screen) {
  sentBorder_ = -1;
  if (capabilities_.colours == ColourDepth::None) {
    // The terminal's own background is the one every cell shows.
    writer.clearAll();
    for (Screen::Row& row : sent_) {
      row.fill(erased(0));
    }
  } else if (capabilities_.backgroundColourErase && fillsTerminal()) {
    const int background = commonBlankBackground(screen, 1, kScreenRows);
    writer.clearAllIn(background);
    for (Screen::Row& row : sent_) {
      row.fill(erased(background));
    }
  } else {
    writer.clearAll();
    for (Screen::Row& row : sent_) {
      row.fill(kUnknownCell);
    }
  }
}

void Renderer::scrollText(EscapeWriter& writer, const Screen& screen, Shift shift) {
  const int rows = std::abs(shift.rows);
  const int firstIn = shift.rows > 0 ? shift.top : shift.bottom - rows + 1;
  // Columns right of the screen and its frame keep the terminal's own
  // colours; a terminal that fills the rows it brings in with the current
  // background would paint them. Where nothing lies there, such a terminal
  // brings them in on the background most of them need.
  Cell broughtIn = kUnknownCell;
  if (capabilities_.colours == ColourDepth::None) {
    broughtIn = erased(0);
  } else if (columns_ > kColumns + 2 * offset_) {
    writer.resetColours();
  } else if (capabilities_.backgroundColourErase) {
    const int background = commonBlankBackground(screen, firstIn, firstIn + rows - 1);
    writer.setBackground(background);
    broughtIn = erased(background);
  }
  const auto top = sent_.begin() + (shift.top - 1);
  const auto bottom = sent_.begin() + shift.bottom;
  if (shift.rows > 0) {
    writer.scrollDown(shift.top + offset_, shift.bottom + offset_, rows);
    std::move_backward(top, bottom - rows, bottom);
  } else {
    writer.scrollUp(shift.top + offset_, shift.bottom + offset_, rows);
    std::move(top + rows, bottom, top);
  }
  for (int row = firstIn; row < firstIn + rows; ++row) {
    sent_[static_cast<std::size_t>(row - 1)].fill(broughtIn);
  }
}

void Renderer::drawFrame(EscapeWriter& writer, int colour) {
  sentBorder_ = colour;
  writer.setColours(kFrameForeground, colour);
  for (int row : {1, kFramedRows}) {
    writer.moveTo(row, 1);
    if (capabilities_.backgroundColourErase) {
      writer.eraseCells(kFramedColumns);
      continue;
    }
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
  for (int i = 0; i < visible; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const Cell& cell = cells[index];
    if (matches(cell, sent[index])) {
      continue;
    }
    if (erasesInBackground() && isBlank(cell)) {
      const int last = eraseBlanks(writer, cells, sent, row, i);
      if (last >= 0) {
        i = last;
        continue;
      }
    }
    sendCell(writer, row + offset_, i + 1 + offset_, cell);
    sent[index] = shownAs(cell);
  }
  if (newFrameSides) {
    drawFrameSide(writer, row + offset_, kFramedColumns);
  }
}

int Renderer::eraseBlanks(EscapeWriter& writer, const Screen::Row& cells, Screen::Row& sent, int row, int first) {
  const BlankStretch stretch = blankStretch(cells, sent, first);
  // Two blanks cost no more than the shortest erase.
  if (stretch.last - first < 2 && !stretch.toRowEnd) {
    return -1;
  }
  if (!erasingIsShorter(writer, cells, sent, row + offset_, stretch)) {
    return -1;
  }
  eraseStretch(writer, row + offset_, stretch);
  const int visible = std::min(kColumns, columns_ - offset_);
  const int covered = stretch.toRowEnd ? visible - 1 : stretch.last;
  for (int i = first; i <= covered; ++i) {
    sent[static_cast<std::size_t>(i)] = erased(stretch.background);
  }
  return covered;
}

bool Renderer::changedAt(const Screen::Row& cells, const Screen::Row& sent, int i) const {
  return !matches(cells[static_cast<std::size_t>(i)], sent[static_cast<std::size_t>(i)]);
}

Renderer::BlankStretch Renderer::blankStretch(const Screen::Row& cells, const Screen::Row& sent, int first) const {
  const int visible = std::min(kColumns, columns_ - offset_);
  auto at = [&](int i) -> const Cell& { return cells[static_cast<std::size_t>(i)]; };
  BlankStretch stretch;
  stretch.first = stretch.last = first;
  stretch.background = shownAs(at(first)).bg;
  stretch.end = first + 1;
  for (; stretch.end < visible && isBlank(at(stretch.end)) && shownAs(at(stretch.end)).bg == stretch.background;
       ++stretch.end) {
    if (changedAt(cells, sent, stretch.end)) {
      stretch.last = stretch.end;
    }
  }
  // EL when the stretch runs to the terminal's last column.
  stretch.toRowEnd = stretch.end == visible && offset_ + visible == columns_;
  return stretch;
}

// Both go on to the next changed cell from where they leave the cursor.
bool Renderer::erasingIsShorter(const EscapeWriter& writer, const Screen::Row& cells, const Screen::Row& sent,
                                int terminalRow, const BlankStretch& stretch) const {
  const int visible = std::min(kColumns, columns_ - offset_);
  int next = stretch.end;
  while (next < visible && !changedAt(cells, sent, next)) {
    ++next;
  }
  std::string writing;
  EscapeWriter writes(writing, charset_, columns_, capabilities_.colours);
  writes.setState(writer.state());
  for (int i = stretch.first; i <= stretch.last; ++i) {
    if (changedAt(cells, sent, i)) {
      sendCell(writes, terminalRow, i + 1 + offset_, cells[static_cast<std::size_t>(i)]);
    }
  }
  std::string erasing;
  EscapeWriter erases(erasing, charset_, columns_, capabilities_.colours);
  erases.setState(writer.state());
  eraseStretch(erases, terminalRow, stretch);
  std::size_t writeCost = writing.size();
  std::size_t eraseCost = erasing.size();
  if (next < visible) {
    writeCost += moveCost(writes, charset_, columns_, terminalRow, next + 1 + offset_);
    eraseCost += moveCost(erases, charset_, columns_, terminalRow, next + 1 + offset_);
  }
  return eraseCost < writeCost;
}

void Renderer::eraseStretch(EscapeWriter& to, int terminalRow, const BlankStretch& stretch) const {
  to.moveTo(terminalRow, stretch.first + 1 + offset_);
  to.setBackground(stretch.background);
  if (stretch.toRowEnd) {
    to.eraseToEndOfRow();
  } else {
    to.eraseCells(stretch.last - stretch.first + 1);
  }
}

void Renderer::placeCursor(EscapeWriter& writer, const Screen& screen) {
  // In the line-full state the cursor shows in column 80.
  const int row = std::clamp(screen.cursor.row, 1, kScreenRows) + offset_;
  const int column = std::clamp(screen.cursor.column, 1, kColumns) + offset_;
  writer.moveTo(std::min(row, rows_), std::min(column, columns_));
}

}  // namespace quorvel
