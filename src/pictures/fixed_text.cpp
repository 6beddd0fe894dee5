/*
 * Writes a number with std::to_chars, then trims the digits that carry nothing.
 */
#include "pictures/fixed_text.h"

#include <array>
#include <charconv>

namespace quorvel::pictures {

std::string fixedText(double value, int places) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, places);
  std::string text(buffer.data(), result.ptr);
  // Without a point the zeros count: "100" stays whole, while "-0.0" shrinks to "-0".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') {
      text.pop_back();
    }
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  if (text == "-0") {
    text = "0";
  }
  return text;
}

}  // namespace quorvel::pictures
