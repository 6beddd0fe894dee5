/*
 * Guesses which column a mistyped header was meant to be by counting slips of the keys against the
 * names in the column table. The slips allowed depend on the known name's length, and the first
 * column near enough in table order is taken, not the nearest.
 */
#include "section/near_column.h"

#include <algorithm>
#include <vector>

#include "section/section_columns.h"

namespace quorvel::section {

namespace {

// The slips allowed for a name of this many letters.
std::size_t slipsAllowed(std::size_t letters) {
  if (letters <= 2) {
    return 0;
  }
  return letters <= 5 ? 1 : 2;
}

}  // namespace

std::size_t typingDistance(std::string_view a, std::string_view b) {
  // The optimal string alignment distance, row by row.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  // d[i][j] is the cost of making the first j letters of b from the first i of a; against an empty
  // text that is one slip per letter.
  for (std::size_t i = 0; i <= a.size(); ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two neighbours swapped count once: amsp to amps costs 1, not the 2 of two changed letters.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

std::optional<std::string> nearColumnName(std::string_view name) {
  for (const SectionColumn& column : sectionColumns()) {
    const std::string written = writtenHeaderName(column);
    for (const std::string_view known : {std::string_view(column.name), std::string_view(written)}) {
      const std::size_t slips = typingDistance(name, known);
      if (slips > 0 && slips <= slipsAllowed(known.size())) {
        return written;
      }
    }
  }
  return std::nullopt;
}

}  // namespace quorvel::section
