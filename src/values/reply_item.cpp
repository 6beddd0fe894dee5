#include "values/reply_item.h"

#include <algorithm>
#include <cmath>

#include "values/numeric_value.h"

namespace quorvel {

namespace {

constexpr std::string_view kSeparators = " \t\n";
constexpr char kQuote = '"';

}  // namespace

std::optional<std::string> takeReplyItem(std::string_view line) {
  std::size_t at = line.find_first_not_of(kSeparators);
  if (at == std::string_view::npos) {
    return std::string();
  }
  std::string item;
  if (line[at] == kQuote) {
    const std::size_t close = line.find(kQuote, at + 1);
    if (close == std::string_view::npos) {
      return std::string(line.substr(at + 1));
    }
    item = line.substr(at + 1, close - at - 1);
    at = close + 1;
  } else {
    const std::size_t comma = std::min(line.find(',', at), line.size());
    item = line.substr(at, comma - at);
    item.erase(item.find_last_not_of(' ') + 1);
    at = comma;
  }
  if (line.find_first_not_of(kSeparators, at) != std::string_view::npos) {
    return std::nullopt;
  }
  return item;
}

bool readsAsSingle(std::string_view item) {
  if (item.empty()) {
    return true;
  }
  const double value = numericValue(item);
  // Beyond the single range is what rounds to an infinity when stored: a
  // reading a hair above the largest single still stores as that single.
  return std::isfinite(value) && std::isfinite(static_cast<float>(value));
}

}  // namespace quorvel
