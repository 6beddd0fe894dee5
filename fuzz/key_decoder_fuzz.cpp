// Arbitrary bytes through the key decoder, from a terminal (with the Esc
// wait passing at points the input chooses) and from a pipe, in both
// encodings. The decoder must never crash, never hand back a key with no
// byte behind it (except the end of input), and must use up every byte by
// the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/key_decoder.h"

namespace {

using quorvel::InputEncoding;
using quorvel::Key;
using quorvel::KeyDecoder;

void drain(KeyDecoder& decoder, std::size_t& keys) {
  while (const auto key = decoder.next()) {
    if (key->kind == Key::Kind::EndOfInput) {
      return;
    }
    ++keys;
  }
}

// The first byte picks the mode; the rest is cut into bursts at every byte
// 0xFE (where the wait passes, as for a pause in typing).
void run(KeyDecoder::Timing timing, InputEncoding encoding, std::string_view bytes) {
  KeyDecoder decoder(timing, encoding);
  std::size_t keys = 0;
  std::size_t pushed = 0;
  while (!bytes.empty()) {
    const std::size_t cut = bytes.find('\xFE');
    const std::string_view burst = bytes.substr(0, cut);
    decoder.push(burst);
    pushed += burst.size();
    drain(decoder, keys);
    if (decoder.escapeWait()) {
      decoder.waitExpired();
      drain(decoder, keys);
    }
    bytes = cut == std::string_view::npos ? std::string_view{} : bytes.substr(cut + 1);
  }
  decoder.endOfInput();
  drain(decoder, keys);
  if (keys > pushed || decoder.hasPendingBytes() || decoder.next() != Key::endOfInput()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto timing = (data[0] & 1) != 0 ? KeyDecoder::Timing::Pipe : KeyDecoder::Timing::Terminal;
  const auto encoding = (data[0] & 2) != 0 ? InputEncoding::Latin1 : InputEncoding::Utf8;
  run(timing, encoding, bytes);
  return 0;
}
