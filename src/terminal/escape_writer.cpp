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
  const bool newForeground = foreground != state_.foreground;
  const bool newBackground = background != state_.background;
  if (!newForeground && !newBackground) {
    return;
  }
  out_ += "\x1b[";
  if (newForeground) {
    out_ += std::to_string((foreground < 8 ? 30 : 90) + ansiColour(foreground));
  }
  if (newBackground) {
    if (newForeground) {
      out_ += ';';
    }
    out_ += std::to_string((background < 8 ? 40 : 100) + ansiColour(background));
  }
  out_ += 'm';
  state_.foreground = foreground;
  state_.background = background;
}

void EscapeWriter::resetColours() {
  out_ += "\x1b[0m";
  state_.foreground = -1;
  state_.background = -1;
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
