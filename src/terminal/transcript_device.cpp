/*
 * Buffers the text the transcript returns for each screen event and writes it out in large pieces,
 * before each key wait and at the end.
 */
#include "terminal/transcript_device.h"

#include "terminal/fd_io.h"

namespace quorvel {

namespace {

constexpr std::size_t kFlushAbove = 8192;

}  // namespace

void TranscriptDevice::append(const std::string& text) {
  pending_ += text;
  if (pending_.size() > kFlushAbove) {
    flush();
  }
}

void TranscriptDevice::flush() {
  if (!pending_.empty()) {
    writeAll(fd_, pending_, output_);
    pending_.clear();
  }
}

Key TranscriptDevice::waitKey(const Screen& screen) {
  append(transcript_.beforeWait(screen));
  // Flushed before the read for a key can block, or whoever answers the prompt would not yet see
  // it.
  flush();
  return keys_.next([](TerminalSession::Event) {});
}

void TranscriptDevice::rowFinished(const Screen& screen, int row) { append(transcript_.rowFinished(screen, row)); }

void TranscriptDevice::screenCleared() { append(transcript_.screenCleared()); }

void TranscriptDevice::finish(const Screen& screen) {
  append(transcript_.finish(screen));
  flush();
}

}  // namespace quorvel
