/*
 * Formats numbers and printf-style text into strings, trying a fixed stack buffer first.
 */
#include "profile/figures.h"

#include <cstdarg>
#include <cstdio>

namespace quorvel::profile {

std::string fixedOrExponent(double value, int decimals) {
  char text[64];
  // snprintf returns the full length even when it cuts the text, so one value reveals both a
  // figure that is too wide and a truncated one.
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
  if (length > 0 && length <= kFigureWidth && static_cast<std::size_t>(length) < sizeof text) {
    return text;
  }
  std::snprintf(text, sizeof text, "%.4e", value);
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
  // The extra character holds the terminating null and is popped afterwards. The first pass used
  // up the argument list, so it is started again.
  std::string longText(static_cast<std::size_t>(length) + 1, '\0');
  va_start(values, format);
  std::vsnprintf(longText.data(), longText.size(), format, values);
  va_end(values);
  longText.pop_back();
  return longText;
}

}  // namespace quorvel::profile
