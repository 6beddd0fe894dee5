#include "reply/line_input.h"

namespace quorvel {

namespace {

// Ended by Ctrl+C at a reply: the usual status of a program ended by an
// interrupt.
constexpr int kBreakStatus = 130;

}  // namespace

std::string LineInput::readLine() {
  start_ = console_.screen().cursor;
  startScroll_ = console_.screen().scrollCount;
  shownLength_ = 0;
  LineEditor editor;
  for (;;) {
    const LineEditor::Result result = editor.apply(console_.waitKey());
    switch (result) {
      case LineEditor::Result::Continue:
        redraw(editor);
        break;
      case LineEditor::Result::Bell:
        console_.bell();
        break;
      case LineEditor::Result::Accept:
        placeCursor(editor.text().size(), editor.text().size());
        console_.endLine();
        return editor.text();
      case LineEditor::Result::Break:
        placeCursor(editor.text().size(), editor.text().size());
        console_.endLine();
        console_.printText("*Break*", Ending::EndLine);
        throw RunEnded{kBreakStatus};
    }
  }
}

int LineInput::startRow() const { return start_.row - static_cast<int>(console_.screen().scrollCount - startScroll_); }

void LineInput::redraw(const LineEditor& editor) {
  const std::string& text = editor.text();
  // Column 81 stands for the line-full state of column 80.
  console_.moveCursor(startRow(), start_.offset() + 1);
  for (char ch : text) {
    console_.writeChar(static_cast<unsigned char>(ch));
  }
  for (std::size_t i = text.size(); i < shownLength_; ++i) {
    console_.writeChar(' ');
  }
  shownLength_ = text.size();
  placeCursor(editor.cursor(), text.size());
}

// The cursor at a text index. At the end of a text that fills its last row
// up to column 80 the cursor takes the line-full state of that row, as after
// typing there, so no row below is needed until the next character.
void LineInput::placeCursor(std::size_t index, std::size_t length) {
  const int offset = start_.offset() + static_cast<int>(index);
  const int row = startRow() + offset / kColumns;
  if (index == length && offset > 0 && offset % kColumns == 0) {
    console_.moveCursor(row - 1, kColumns + 1);
  } else {
    console_.moveCursor(row, offset % kColumns + 1);
  }
}

}  // namespace quorvel
