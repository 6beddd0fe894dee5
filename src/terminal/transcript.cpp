/*
 * Turns successive screen states into text to append. Before a wait, the new tail of the cursor's
 * row goes out and written_ remembers it; when that row finishes, the remainder follows, or the
 * whole row again if they disagree. Returned text must be appended in call order, since the
 * members already count it as out.
 */
#include "terminal/transcript.h"

#include <algorithm>

#include "console/cp437.h"

namespace quorvel {

namespace {

// False when the text is shorter than the prefix, true for an empty prefix: with nothing out yet,
// any part passes as a continuation.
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

std::string Transcript::cutWrittenPart() {
  if (written_.empty()) {
    return {};
  }
  written_.clear();
  diverged_ = false;
  return "\n";
}

std::string Transcript::rowFinished(const Screen& screen, int row) {
  const std::string full = screen.trimmedRowText(row);
  const long line = row + screen.scrollCount;
  finishedRows_.erase(finishedRows_.begin(), finishedRows_.upper_bound(screen.scrollCount));
  const bool partIsOut = !written_.empty() && row == writtenRow_ && screen.scrollCount == writtenScroll_;
  std::string out;
  if (!partIsOut) {
    if (const auto before = finishedRows_.find(line); before != finishedRows_.end() && before->second == full) {
      return {};  // written already, as it still is
    }
    if (!full.empty()) {
      out += cutWrittenPart();
    }
  }
  out = takeHeldBlankLine() + out;
  if (!partIsOut) {
    if (full.empty()) {
      blankLineHeld_ = true;
    } else {
      out += cp437GlyphsToUtf8(full) + "\n";
    }
  } else if (!diverged_ && startsWith(screen.rowText(row), written_)) {
    // A prompt "? " left unanswered is two characters out but trims to "?"; the min keeps substr
    // in range and only the line end is added.
    out += cp437GlyphsToUtf8(full.substr(std::min(written_.size(), full.size()))) + "\n";
  } else {
    out += "\n" + cp437GlyphsToUtf8(full) + "\n";
  }
  if (partIsOut) {
    written_.clear();
    diverged_ = false;
  }
  if (!full.empty()) {
    finishedRows_[line] = full;
  }
  return out;
}

std::string Transcript::screenCleared() {
  blankLineHeld_ = false;
  finishedRows_.clear();
  return "\f\n";
}

std::string Transcript::beforeWait(const Screen& screen) {
  const Cursor& cursor = screen.cursor;
  std::string part = screen.rowText(cursor.row).substr(0, static_cast<std::size_t>(cursor.offset()));
  std::string out;
  if (!written_.empty() && (cursor.row != writtenRow_ || screen.scrollCount != writtenScroll_)) {
    // The cursor went to another row without finishing this one.
    out += cutWrittenPart();
  }
  // The first part of a row keeps its trailing blank (a prompt's); typed
  // blanks wait for what follows them.
  const std::size_t lastText = part.find_last_not_of(' ');
  if (lastText == std::string::npos) {
    part.clear();
  } else if (!written_.empty()) {
    // With "? " out and nothing typed, the part shrinks to "?". That is a prefix of what is out,
    // so nothing is written and the row is not marked diverged.
    part.resize(lastText + 1);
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
  // A blank last row with nothing out adds no line of its own; only an earlier blank still held is
  // released.
  if (written_.empty() && screen.trimmedRowText(screen.cursor.row).empty()) {
    return takeHeldBlankLine();
  }
  return rowFinished(screen, screen.cursor.row);
}

}  // namespace quorvel
