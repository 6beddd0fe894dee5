#pragma once

#include <optional>
#include <string>
#include <string_view>

// A header that is not a column's name but so near one that it is almost
// surely a slip of the keys (`amsp`, `diamter`), told apart from a column
// a spreadsheet keeps for its own use (`notes`, `code`), which is far from
// every name.

namespace quorvel::section {

// The number of letters changed, added, dropped or swapped with the next
// one that make `a` into `b`.
[[nodiscard]] std::size_t typingDistance(std::string_view a, std::string_view b);

// The written name of the column that the lowered header `name` is a slip
// for, if any: within one letter of a name of three to five letters, two
// of a longer name, never near a one- or two-letter name (x, y, kv).
[[nodiscard]] std::optional<std::string> nearColumnName(std::string_view name);

}  // namespace quorvel::section
