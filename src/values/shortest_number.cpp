/*
 * Formats a double through std::to_chars without a precision, after catching both zeros, which
 * compare equal.
 */
#include "values/shortest_number.h"

#include <charconv>

namespace quorvel {

std::string shortest(double value) {
  if (value == 0) {
    return "0";
  }
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return {text, written.ptr};
}

}  // namespace quorvel
