/*
 * Turns cursor moves, colours, erasing and scrolling into escape sequences appended to a buffer
 * the caller owns. Each method compares its request with the recorded state or updates that state
 * after writing, so the record must match what was sent: a stale entry would suppress a sequence
 * the terminal needs. Zero positions and colours of -1 match no valid request and so force the
 * next one out.
 */
#include "terminal/escape_writer.h"

#include <array>

namespace quorvel {

namespace {

// Swaps the lowest and highest of the three colour bits: 3 (011) becomes 6 (110), while 2 and 5
// stay.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// A forward move on the row this short is sent as CUF, shorter than CUP.
constexpr int kShortMove = 8;

}  // namespace

// The mask drops the brightness bit and keeps the index inside the table: 12 becomes 4, which
// gives 1.
int ansiColour(int pcColour) { return kAnsiOfPc[static_cast<std::size_t>(pcColour & 7)]; }

void EscapeWriter::clearAll() {
  out_ += "\x1b[0m\x1b[2J";
  // The reset leaves the colours at defaults that have no number here, so they count as unknown;
  // bold alone is known to be off.
  state_ = State{};
  state_.bold = 0;
}

void EscapeWriter::clearAllIn(int background) {
  if (colours_ == ColourDepth::None) {
    clearAll();
    return;
  }
  // The reset first, as for clearAll: no attribute left from before stays.
  const int bg = sentBackground(background);
  out_ += "\x1b[0";
  appendColour(bg, 40, true);
  out_ += "m\x1b[2J";
  state_ = State{};
  state_.bold = 0;
  state_.background = bg;
}

// PC colour 12 goes out as 9 with sixteen colours, but as 1 with eight.
int EscapeWriter::sentBackground(int background) const {
  return colours_ == ColourDepth::Eight || background < 8 ? ansiColour(background) : 8 + ansiColour(background);
}

void EscapeWriter::moveTo(int row, int column) {
  if (state_.row == row && state_.column == column) {
    return;
  }
  // A relative move needs a known column. From column 5 to 9 it sends a distance of 4; a distance
  // of 1 is the default and is left out.
  if (state_.row == row && state_.column > 0 && column > state_.column && column - state_.column <= kShortMove) {
    const int distance = column - state_.column;
    out_ += "\x1b[";
    if (distance > 1) {
      appendNumber(distance);
    }
    out_ += 'C';
  } else {
    out_ += "\x1b[";
    appendNumber(row);
    if (column != 1) {
      out_ += ';';
      appendNumber(column);
    }
    out_ += 'H';
  }
  state_.row = row;
  state_.column = column;
}

void EscapeWriter::setColours(int foreground, int background) {
  if (colours_ == ColourDepth::None) {
    return;
  }
  const bool eight = colours_ == ColourDepth::Eight;
  const int fg = eight ? ansiColour(foreground) : (foreground < 8 ? 0 : 8) + ansiColour(foreground);
  const int bg = sentBackground(background);
  const int bold = eight && foreground >= 8 ? 1 : 0;
  const bool newForeground = fg != state_.foreground;
  const bool newBackground = bg != state_.background;
  const bool newBold = eight && bold != state_.bold;
  if (!newForeground && !newBackground && !newBold) {
    return;
  }
  out_ += "\x1b[";
  // A reset also clears both colours, so it is used only when both are sent again right after it.
  // If just one changes, "22" leaves the other as it was.
  if (newBold && bold == 0 && (!newForeground || !newBackground)) {
    // Bold off: "22", or, when both colours change anyway, the shorter
    // reset.
    out_ += "22";
  } else if (newBold && bold == 0) {
    out_ += '0';
  } else if (newBold) {
    out_ += '1';
  }
  if (newForeground) {
    appendColour(fg, 30, newBold);
  }
  if (newBackground) {
    appendColour(bg, 40, newBold || newForeground);
  }
  out_ += 'm';
  state_.foreground = fg;
  state_.background = bg;
  state_.bold = eight ? bold : -1;
}

void EscapeWriter::appendColour(int colour, int base, bool separate) {
  if (separate) {
    out_ += ';';
  }
  // Bright colours sit 60 above the base ones: with base 30, colour 1 gives 31 and colour 9 gives
  // 91.
  appendNumber((colour < 8 ? base : base + 60) + (colour & 7));
}

// Digits come out lowest first and are appended in reverse. The loop runs at least once, so 0
// still yields a digit.
void EscapeWriter::appendNumber(int n) {
  char digits[12];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (length > 0) {
    out_ += digits[--length];
  }
}

void EscapeWriter::setBackground(int background) {
  if (colours_ == ColourDepth::None) {
    return;
  }
  const int bg = sentBackground(background);
  if (bg == state_.background) {
    return;
  }
  out_ += "\x1b[";
  appendColour(bg, 40, false);
  out_ += 'm';
  state_.background = bg;
}

void EscapeWriter::eraseCells(int count) {
  out_ += "\x1b[";
  if (count > 1) {
    appendNumber(count);
  }
  out_ += 'X';
}

void EscapeWriter::eraseToEndOfRow() { out_ += "\x1b[K"; }

void EscapeWriter::resetColours() {
  out_ += "\x1b[0m";
  state_.foreground = -1;
  state_.background = -1;
  state_.bold = 0;
}

void EscapeWriter::scrollUp(int top, int bottom, int rows) {
  out_ += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  // Forgetting the position makes moveTo send a full address even if the old record already
  // matched the target.
  state_.row = 0;
  state_.column = 0;
  moveTo(bottom, 1);
  out_.append(static_cast<std::size_t>(rows), '\n');
  out_ += "\x1b[r";
  state_.row = 0;
  state_.column = 0;
}

void EscapeWriter::scrollDown(int top, int bottom, int rows) {
  out_ += "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
  state_.row = 0;
  state_.column = 0;
  moveTo(top, 1);
  for (int i = 0; i < rows; ++i) {
    out_ += "\x1bM";
  }
  out_ += "\x1b[r";
  state_.row = 0;
  state_.column = 0;
}

void EscapeWriter::put(unsigned char code) {
  appendGlyph(out_, code, charset_);
  // In the last column the terminal holds the cursor there until the next
  // character, in a state of its own: the position is no longer known.
  if (state_.column == 0 || state_.column >= columns_) {
    state_.row = 0;
    state_.column = 0;
  } else {
    ++state_.column;
  }
}

}  // namespace quorvel
