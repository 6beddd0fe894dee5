/*
 * Picks the colours and width of the terminal map and words the note for one too tall, from plain
 * arguments, so that no function here asks the environment or the terminal itself.
 */
#include "plan/map_look.h"

#include <charconv>
#include <string_view>

namespace quorvel::profile {

namespace {

constexpr int kDefaultWidth = 80;

bool setAndNotEmpty(const char* variable) { return variable != nullptr && *variable != '\0'; }

}  // namespace

pictures::ColourMode colourModeFor(bool outputIsTerminal, const char* noColor, const char* term,
                                   const char* colorTerm) {
  if (setAndNotEmpty(noColor) || !outputIsTerminal) {
    return pictures::ColourMode::plain;
  }
  if ((term != nullptr && std::string_view(term).ends_with("-256color")) || setAndNotEmpty(colorTerm)) {
    return pictures::ColourMode::colours256;
  }
  return pictures::ColourMode::colours16;
}

int mapWidthFor(int terminalColumns, const char* columns) {
  if (terminalColumns > 0) {
    return terminalColumns;
  }
  if (columns != nullptr) {
    const std::string_view text(columns);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "120" gives 120, while an empty text, "120x", " 120"
    // and "0" fall through to the default.
    if (error == std::errc() && end == text.data() + text.size() && value > 0) {
      return value;
    }
  }
  return kDefaultWidth;
}

std::optional<std::string> tooSmallNote(std::size_t lines, int rows) {
  // A count of 0 or below is dealt with before the cast, which would turn a negative one into a
  // huge unsigned number.
  if (rows <= 0 || lines <= static_cast<std::size_t>(rows)) {
    return std::nullopt;
  }
  return "the map is " + std::to_string(lines) + " lines high and the terminal " + std::to_string(rows) +
         ": scroll back for its top, or use a taller terminal or a coarser --grid";
}

}  // namespace quorvel::profile
