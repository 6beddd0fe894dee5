/*
 * Reads rows of the screen model back as text, without their colours.
 */
#include "console/screen.h"

namespace quorvel {

std::string Screen::rowText(int r) const {
  std::string text;
  text.reserve(kColumns);
  for (const Cell& cell : row(r)) {
    text.push_back(static_cast<char>(cell.ch));
  }
  return text;
}

std::string Screen::trimmedRowText(int r) const {
  std::string text = rowText(r);
  // On an all-blank row the search returns npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace quorvel
