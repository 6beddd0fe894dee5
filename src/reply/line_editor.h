#pragma once

#include <cstddef>
#include <string>

#include "console/key.h"

// The editing of one reply line, apart from any screen: the typed text, the
// cursor (an index into the text, from 0 to its length) and the typing mode.
//
// Typing starts in overwrite mode: a character replaces the one under the
// cursor, or is appended at the end. Insert switches to insert mode; any
// cursor movement, Esc and Ctrl+End switch back to overwrite. The line holds
// at most kMaxLength characters.

namespace quorvel {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  enum class Result {
    Continue,  // the key was taken (or ignored); read the next one
    Accept,    // Enter: the line is done
    Bell,      // the key was refused; the line is unchanged
    Break,     // Ctrl+C: the run is to end
  };

  Result apply(const Key& key);

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  [[nodiscard]] bool insertMode() const { return insert_; }

 private:
  Result applyCharacter(unsigned char ch);
  Result applyNamed(const Key& key);
  // Home, End and Right, with Ctrl held or not.
  Result home(bool ctrl);
  Result end(bool ctrl);
  Result right(bool ctrl);
  Result type(unsigned char ch);
  Result tab();
  // Moves the cursor; every movement ends insert mode.
  void moveTo(std::size_t index);
  [[nodiscard]] std::size_t previousWordStart() const;
  [[nodiscard]] std::size_t nextWordStart() const;

  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
};

}  // namespace quorvel
