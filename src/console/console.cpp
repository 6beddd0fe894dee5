/*
 * Writes text into the screen model cell by cell and tells the device of each row the text leaves.
 * printText decides whether an item starts on a new row, then passes its characters to writeChar;
 * both turn to endLine to step down or scroll. The cursor in the screen model is the state they
 * share.
 */
#include "console/console.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr int kZoneWidth = 14;

}  // namespace

void Console::setColours(int foreground, int background, std::optional<int> border) {
  // Out-of-range colours wrap: background 9 is stored as 1. Cells already written keep their
  // colours, since each holds its own copy.
  screen_.foreground = static_cast<std::uint8_t>(foreground & 15);
  screen_.background = static_cast<std::uint8_t>(background & 7);
  if (border) {
    screen_.border = static_cast<std::uint8_t>(*border & 15);
  }
}

void Console::clearScreen() {
  device_.rowFinished(screen_, screen_.cursor.row);
  const Cell blank{' ', screen_.foreground, screen_.background};
  for (int row = 1; row <= kTextRows; ++row) {
    screen_.row(row).fill(blank);
  }
  // This also drops a pending line-full state, which would make the next character skip row 1.
  screen_.cursor = Cursor{};
  device_.screenCleared();
}

int Console::cursorOffset() const { return screen_.cursor.offset(); }

void Console::writeChar(unsigned char ch) {
  Cursor& cursor = screen_.cursor;
  if (cursor.lineFull) {
    endLine();
  }
  screen_.at(cursor.row, cursor.column) = Cell{ch, screen_.foreground, screen_.background};
  if (cursor.column == kColumns) {
    // The column stays at 80, so it remains a valid cell index while the wrap is pending.
    cursor.lineFull = true;
  } else {
    ++cursor.column;
  }
}

void Console::endLine() {
  Cursor& cursor = screen_.cursor;
  device_.rowFinished(screen_, cursor.row);
  cursor.lineFull = false;
  cursor.column = 1;
  if (cursor.row == kTextRows) {
    scrollTextArea();
  } else {
    ++cursor.row;
  }
}

void Console::scrollTextArea() {
  // Copying from the top down reads each row before it is overwritten; the other way round would
  // spread one row over all of them.
  for (int row = 1; row < kTextRows; ++row) {
    screen_.row(row) = screen_.row(row + 1);
  }
  screen_.row(kTextRows).fill(Cell{' ', screen_.foreground, screen_.background});
  ++screen_.scrollCount;
}

void Console::printText(std::string_view text, Ending ending) {
  const int offset = cursorOffset();
  const int room = kColumns - offset;
  // At offset 75 the room is 5, so a text of 6 characters starts on the next row. At offset 0 a
  // longer text stays and wraps in writeChar. An empty text never breaks the line here.
  if (static_cast<int>(text.size()) > room && offset > 0) {
    endLine();
  }
  for (char ch : text) {
    writeChar(static_cast<unsigned char>(ch));
  }
  switch (ending) {
    case Ending::NoBreak:
      break;
    case Ending::EndLine:
      endLine();
      break;
    case Ending::NextZone: {
      const int p = cursorOffset();
      // From offset 5, n is 9 and 5 + 9 + 14 fits in 80, so blanks lead to offset 14. From offset
      // 56, n is 14 and the sum is 84, so the line ends instead.
      const int n = kZoneWidth - (p % kZoneWidth);
      if (p + n + kZoneWidth <= kColumns) {
        for (int i = 0; i < n; ++i) {
          writeChar(' ');
        }
      } else {
        endLine();
      }
      break;
    }
  }
}

void Console::moveCursor(int row, int column) {
  row = std::clamp(row, 1, kTextRows);
  column = std::clamp(column, 1, kColumns + 1);
  screen_.cursor = column > kColumns ? Cursor{row, kColumns, true} : Cursor{row, column, false};
}

Key Console::waitKey() {
  Key key = device_.waitKey(screen_);
  // Throwing here spares the callers a test for ended input.
  if (key.kind == Key::Kind::EndOfInput) {
    throw RunEnded{0};
  }
  return key;
}

char Console::readKey() {
  const Key key = waitKey();
  if (key.kind == Key::Kind::Character && !key.alt) {
    return static_cast<char>(key.ch);
  }
  return '\0';
}

void Console::bell() { device_.bell(); }

void Console::finish() { device_.finish(screen_); }

}  // namespace quorvel
