#include "terminal/escape_delay.h"

#include <algorithm>
#include <string_view>

#include "terminal/key_decoder.h"

namespace quorvel {

std::chrono::milliseconds escapeWaitFrom(const char* text) {
  if (text == nullptr || *text == '\0') {
    return KeyDecoder::kDefaultEscapeWait;
  }
  long long milliseconds = 0;
  for (const char c : std::string_view(text)) {
    if (c < '0' || c > '9') {
      return KeyDecoder::kDefaultEscapeWait;
    }
    // Saturates: a number too long to hold is beyond the cap anyway.
    milliseconds = milliseconds > kLongestEscapeWait.count() ? milliseconds : milliseconds * 10 + (c - '0');
  }
  return std::min(std::chrono::milliseconds(milliseconds), kLongestEscapeWait);
}

}  // namespace quorvel
