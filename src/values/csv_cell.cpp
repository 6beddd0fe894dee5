/*
 * Passes a text through as a CSV cell, or copies it once between quotes.
 */
#include "values/csv_cell.h"

namespace quorvel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string csvCell(std::string_view text) {
  // The empty test must come first: front() and back() are undefined on empty text, which stays
  // unquoted.
  const bool plain = text.find_first_of(",\"\r\n") == std::string_view::npos &&
                     (text.empty() || (!isBlank(text.front()) && !isBlank(text.back()) && text.front() != '#'));
  if (plain) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

}  // namespace quorvel
