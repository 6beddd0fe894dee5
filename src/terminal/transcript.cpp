#include "terminal/transcript.h"

#include <algorithm>

#include "console/cp437.h"

namespace quorvel {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string Transcript::takeHeldBlankLine() {
  if (!blankLineHeld_) {
    return {};
  }
  blankLineHeld_ = false;
  return "\n";
}

std::string Transcript::rowFinished(const Screen& screen, int row) {
  const std::string full = screen.trimmedRowText(row);
  std::string out = takeHeldBlankLine();
  if (written_.empty()) {
    if (full.empty()) {
      blankLineHeld_ = true;
    } else {
      out += cp437GlyphsToUtf8(full) + "\n";
    }
  } else if (!diverged_ && startsWith(screen.rowText(row), written_)) {
    out += cp437GlyphsToUtf8(full.substr(std::min(written_.size(), full.size()))) + "\n";
  } else {
    out += "\n" + cp437GlyphsToUtf8(full) + "\n";
  }
  written_.clear();
  diverged_ = false;
  return out;
}

std::string Transcript::screenCleared() {
  blankLineHeld_ = false;
  return "\f\n";
}

std::string Transcript::beforeWait(const Screen& screen) {
  const Cursor& cursor = screen.cursor;
  const std::string part = screen.rowText(cursor.row).substr(0, static_cast<std::size_t>(cursor.offset()));
  std::string out;
  if (!written_.empty() && (cursor.row != writtenRow_ || screen.scrollCount != writtenScroll_)) {
    // The cursor went to another row without finishing this one.
    out += "\n";
    written_.clear();
    diverged_ = false;
  }
  if (part.empty() || diverged_) {
    return out;
  }
  out += takeHeldBlankLine();
  if (startsWith(part, written_)) {
    out += cp437GlyphsToUtf8(part.substr(written_.size()));
    written_ = part;
    writtenRow_ = cursor.row;
    writtenScroll_ = screen.scrollCount;
  } else if (!startsWith(written_, part)) {
    diverged_ = true;  // a part now shorter may yet grow back to what is out
  }
  return out;
}

std::string Transcript::finish(const Screen& screen) {
  if (written_.empty() && screen.trimmedRowText(screen.cursor.row).empty()) {
    return takeHeldBlankLine();
  }
  return rowFinished(screen, screen.cursor.row);
}

}  // namespace quorvel
