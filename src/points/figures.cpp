/*
 * Turns doubles and printf formats into short text through buffers on the stack.
 * appendFixedOrExponent does the work for fixedOrExponent and adds to a string the caller already
 * has, so a row can be built without a temporary per figure. formatted measures its text on the
 * first try and goes to a string of the right size when the buffer is too short.
 */
#include "points/figures.h"

#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace quorvel::profile {

namespace {

// Room for any double in fixed form with the decimals of a figure.
constexpr std::size_t kLongestFixed = 400;

}  // namespace

std::size_t appendFixedOrExponent(std::string& text, double value, int decimals) {
  std::array<char, kLongestFixed> digits{};
  char* const start = digits.data();
  char* const limit = start + digits.size();
  std::to_chars_result written = std::to_chars(start, limit, value, std::chars_format::fixed, decimals);
  // The width counts sign and point: 123456789.1234 with 4 decimals takes 14 characters and
  // becomes 1.2346e+08. Even -1.2346e+308 takes exactly 12.
  if (written.ec != std::errc{} || written.ptr - start > kFigureWidth) {
    written = std::to_chars(start, limit, value, std::chars_format::scientific, 4);
  }
  const auto length = static_cast<std::size_t>(written.ptr - start);
  text.append(start, length);
  return length;
}

std::string fixedOrExponent(double value, int decimals) {
  std::string text;
  appendFixedOrExponent(text, value, decimals);
  return text;
}

void appendSignificant(std::string& text, double value, int digits) {
  // Room for 33 digits beside a sign, a point and an exponent such as e-308.
  std::array<char, 40> written{};
  const std::to_chars_result end =
      std::to_chars(written.data(), written.data() + written.size(), value, std::chars_format::general, digits);
  text.append(written.data(), end.ptr);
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
  // The first vsnprintf used up the list, so it is started anew; the extra character holds the
  // terminator, which pop_back then removes.
  va_start(values, format);
  std::vsnprintf(longText.data(), longText.size(), format, values);
  va_end(values);
  longText.pop_back();
  return longText;
}

}  // namespace quorvel::profile
