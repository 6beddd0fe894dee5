#include "reply/line_editor.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr std::size_t kTabWidth = 8;

// Letters and digits make words for Ctrl+Left and Ctrl+Right: the ASCII ones
// and the accented and Greek letters of code page 437.
bool isWordCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 154) ||
         (c >= 160 && c <= 165) || (c >= 224 && c <= 235);
}

}  // namespace

LineEditor::Result LineEditor::apply(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Character:
      // Ctrl+C ends the run even when the terminal reports it with Alt.
      if (key.ch == Key::kCtrlC) {
        return Result::Break;
      }
      return key.alt ? Result::Continue : applyCharacter(key.ch);
    case Key::Kind::Named:
      return key.alt ? Result::Continue : applyNamed(key);
    case Key::Kind::Unmappable:
      return Result::Bell;
    case Key::Kind::EndOfInput:
      break;
  }
  return Result::Continue;
}

LineEditor::Result LineEditor::applyCharacter(unsigned char ch) {
  switch (ch) {
    case Key::kEnter:
      return Result::Accept;
    case Key::kEscape:
      text_.clear();
      cursor_ = 0;
      insert_ = false;
      return Result::Continue;
    case Key::kBackspace:
      if (cursor_ > 0) {
        --cursor_;
        text_.erase(cursor_, 1);
      }
      return Result::Continue;
    case Key::kTab:
      return tab();
    default:
      // Other control characters (Ctrl with a letter) do nothing here.
      return ch < ' ' ? Result::Continue : type(ch);
  }
}

LineEditor::Result LineEditor::applyNamed(const Key& key) {
  switch (key.name) {
    case NamedKey::Up:
    case NamedKey::Down:
      // Ctrl with Up or Down is one of the keys that do nothing.
      return key.ctrl ? Result::Continue : Result::Bell;
    case NamedKey::Home:
      return home(key.ctrl);
    case NamedKey::End:
      return end(key.ctrl);
    case NamedKey::Left:
      moveTo(key.ctrl ? previousWordStart() : (cursor_ > 0 ? cursor_ - 1 : 0));
      return Result::Continue;
    case NamedKey::Right:
      return right(key.ctrl);
    case NamedKey::Insert:
      if (!key.ctrl) {
        insert_ = !insert_;
      }
      return Result::Continue;
    case NamedKey::Delete:
      if (!key.ctrl && cursor_ < text_.size()) {
        text_.erase(cursor_, 1);
      }
      return Result::Continue;
    default:
      // Page Up, Page Down and the function keys do nothing.
      return Result::Continue;
  }
}

LineEditor::Result LineEditor::home(bool ctrl) {
  if (ctrl) {
    return Result::Bell;
  }
  moveTo(0);
  return Result::Continue;
}

// Ctrl+End deletes to the end of the line; End alone moves there.
LineEditor::Result LineEditor::end(bool ctrl) {
  if (ctrl) {
    text_.erase(cursor_);
    insert_ = false;
  } else {
    moveTo(text_.size());
  }
  return Result::Continue;
}

// Right past the last character lengthens the line by a blank, up to the
// longest line.
LineEditor::Result LineEditor::right(bool ctrl) {
  if (ctrl) {
    moveTo(nextWordStart());
    return Result::Continue;
  }
  if (cursor_ == text_.size()) {
    if (text_.size() == kMaxLength) {
      return Result::Bell;
    }
    text_.push_back(' ');
  }
  moveTo(cursor_ + 1);
  return Result::Continue;
}

LineEditor::Result LineEditor::type(unsigned char ch) {
  const bool replaces = !insert_ && cursor_ < text_.size();
  if (replaces) {
    text_[cursor_] = static_cast<char>(ch);
  } else if (text_.size() == kMaxLength) {
    return Result::Bell;
  } else {
    text_.insert(cursor_, 1, static_cast<char>(ch));
  }
  ++cursor_;
  return Result::Continue;
}

// Blanks, typed in the current mode, up to the next multiple of 8 of the
// cursor index. A Tab whose blanks would not all fit the line is refused
// whole with the bell, as any key that would make the line too long.
LineEditor::Result LineEditor::tab() {
  const std::size_t blanks = kTabWidth - cursor_ % kTabWidth;
  const std::size_t overwritten = insert_ ? 0 : std::min(blanks, text_.size() - cursor_);
  if (text_.size() + blanks - overwritten > kMaxLength) {
    return Result::Bell;
  }
  for (std::size_t i = 0; i < blanks; ++i) {
    type(' ');
  }
  return Result::Continue;
}

void LineEditor::moveTo(std::size_t index) {
  cursor_ = index;
  insert_ = false;
}

std::size_t LineEditor::previousWordStart() const {
  std::size_t at = cursor_;
  while (at > 0 && !isWordCharacter(static_cast<unsigned char>(text_[at - 1]))) {
    --at;
  }
  while (at > 0 && isWordCharacter(static_cast<unsigned char>(text_[at - 1]))) {
    --at;
  }
  return at;
}

// The start of the next word, or the end of the text when none follows.
std::size_t LineEditor::nextWordStart() const {
  std::size_t at = cursor_;
  while (at < text_.size() && isWordCharacter(static_cast<unsigned char>(text_[at]))) {
    ++at;
  }
  while (at < text_.size() && !isWordCharacter(static_cast<unsigned char>(text_[at]))) {
    ++at;
  }
  return at;
}

}  // namespace quorvel
