#include "console/cp437.h"

// PLACEHOLDER until the terminal layer lands: ASCII only.
namespace quorvel {

char32_t cp437ToUnicode(unsigned char code) { return code < 128 ? code : U'?'; }

std::optional<unsigned char> cp437FromUnicode(char32_t c) {
  if (c < 128) {
    return static_cast<unsigned char>(c);
  }
  return std::nullopt;
}

std::string cp437FromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string cp437ToUtf8(std::string_view cp437) { return std::string(cp437); }

}  // namespace quorvel
