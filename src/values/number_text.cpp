#include "values/number_text.h"

#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <optional>

namespace quorvel {

namespace {

// Room for any double in fixed form with the decimals of a figure.
constexpr std::size_t kLongestText = 400;

// How a text is asked of std::to_chars: its shortest round-trip text, or
// in a format, with a precision or with the fewest digits that read back.
struct CharsForm {
  std::optional<std::chars_format> format;
  std::optional<int> precision;
};

// Appends `value` as std::to_chars writes it in `form`; returns the
// characters appended, none when the text would not fit the room.
std::size_t appendChars(std::string& text, double value, CharsForm form) {
  // Left unset: std::to_chars writes every character that is read, and
  // this runs for every figure of every row.
  std::array<char, kLongestText> room;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  char* const start = room.data();
  char* const limit = start + room.size();
  const std::to_chars_result written = !form.format ? std::to_chars(start, limit, value)
                                       : form.precision
                                           ? std::to_chars(start, limit, value, *form.format, *form.precision)
                                           : std::to_chars(start, limit, value, *form.format);
  if (written.ec != std::errc{}) {
    return 0;
  }
  const auto length = static_cast<std::size_t>(written.ptr - start);
  text.append(start, length);
  return length;
}

}  // namespace

std::string shortest(double value) {
  if (value == 0) {
    return "0";
  }
  std::string text;
  appendChars(text, value, {});
  return text;
}

std::size_t appendFixedOrExponent(std::string& text, double value, int decimals) {
  const std::size_t before = text.size();
  const std::size_t fixed = appendChars(text, value, {std::chars_format::fixed, decimals});
  if (fixed != 0 && fixed <= static_cast<std::size_t>(kFigureWidth)) {
    return fixed;
  }
  text.resize(before);
  return appendChars(text, value, {std::chars_format::scientific, 4});
}

std::string fixedOrExponent(double value, int decimals) {
  std::string text;
  appendFixedOrExponent(text, value, decimals);
  return text;
}

void appendSignificant(std::string& text, double value, int digits) {
  appendChars(text, value, {std::chars_format::general, digits});
}

std::string fixedText(double value, int places) {
  std::string text;
  appendChars(text, value, {std::chars_format::fixed, places});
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

std::string formatted(const char* format, ...) {
  char text[512];
  va_list values;
  va_start(values, format);
  // The analyzer does not see va_start on this path and calls the list
  // uninitialised.
  const int length = std::vsnprintf(text, sizeof text, format, values);  // NOLINT(clang-analyzer-valist.Uninitialized)
  va_end(values);
  if (length < 0) {
    return {};
  }
  if (static_cast<std::size_t>(length) < sizeof text) {
    return {text, static_cast<std::size_t>(length)};
  }
  std::string longText(static_cast<std::size_t>(length) + 1, '\0');
  va_start(values, format);
  std::vsnprintf(longText.data(), longText.size(), format, values);
  va_end(values);
  longText.pop_back();
  return longText;
}

}  // namespace quorvel
