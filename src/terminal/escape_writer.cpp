#include "terminal/escape_writer.h"

#include <array>

namespace quorvel {

namespace {

constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// A forward move on the row this short is sent as CUF, shorter than CUP.
constexpr int kShortMove = 8;

}  // namespace

int ansiColour(int pcColour) { return kAnsiOfPc[static_cast<std::size_t>(pcColour & 7)]; }

void EscapeWriter::clearAll() {
  out_ += "\x1b[0m\x1b[2J";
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
  out_ += "\x1b[0;" + std::to_string((bg < 8 ? 40 : 100) + (bg & 7)) + "m\x1b[2J";
  state_ = State{};
  state_.bold = 0;
  state_.background = bg;
}

int EscapeWriter::sentBackground(int background) const {
  return colours_ == ColourDepth::Eight || background < 8 ? ansiColour(background) : 8 + ansiColour(background);
}

void EscapeWriter::moveTo(int row, int column) {
  if (state_.row == row && state_.column == column) {
    return;
  }
  if (state_.row == row && state_.column > 0 && column > state_.column && column - state_.column <= kShortMove) {
    const int distance = column - state_.column;
    out_ += distance == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(distance) + "C";
  } else if (column == 1) {
    out_ += "\x1b[" + std::to_string(row) + "H";
  } else {
    out_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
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
  auto code = [](int colour, int base) { return std::to_string((colour < 8 ? base : base + 60) + (colour & 7)); };
  std::string changes;
  auto add = [&changes](const std::string& part) { changes += (changes.empty() ? "" : ";") + part; };
  if (newBold) {
    add(bold == 1 ? "1" : "22");
  }
  if (newForeground) {
    add(code(fg, 30));
  }
  if (newBackground) {
    add(code(bg, 40));
  }
  if (newBold && bold == 0 && eight) {
    // Bold off costs "22"; a reset and every colour may cost less.
    const std::string reset = "0;" + code(fg, 30) + ";" + code(bg, 40);
    if (reset.size() < changes.size()) {
      changes = reset;
    }
  }
  out_ += "\x1b[" + changes + "m";
  state_.foreground = fg;
  state_.background = bg;
  state_.bold = eight ? bold : -1;
}

void EscapeWriter::setBackground(int background) {
  if (colours_ == ColourDepth::None) {
    return;
  }
  const int bg = sentBackground(background);
  if (bg == state_.background) {
    return;
  }
  out_ += "\x1b[" + std::to_string((bg < 8 ? 40 : 100) + (bg & 7)) + "m";
  state_.background = bg;
}

void EscapeWriter::eraseCells(int count) {
  out_ += count == 1 ? std::string("\x1b[X") : "\x1b[" + std::to_string(count) + "X";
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
