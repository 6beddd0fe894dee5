#pragma once

#include <string>

#include "console/console_device.h"
#include "terminal/fd_io.h"
#include "terminal/key_source.h"
#include "terminal/transcript.h"

// The console device of a run whose output is not a terminal: it writes the
// plain transcript, flushed before every wait, and reads keys from the key
// source (a terminal or a pipe). Its output may still be a terminal, one
// that cannot address the cursor.

namespace quorvel {

class TranscriptDevice : public ConsoleDevice {
 public:
  TranscriptDevice(int outputFd, KeySource& keys, Peer output = Peer::Other)
      : fd_(outputFd), output_(output), keys_(keys) {}

  Key waitKey(const Screen& screen) override;
  void bell() override {}
  void rowFinished(const Screen& screen, int row) override;
  void screenCleared() override;
  void finish(const Screen& screen) override;

 private:
  void append(const std::string& text);
  void flush();

  int fd_;
  Peer output_;
  KeySource& keys_;
  Transcript transcript_;
  std::string pending_;
};

}  // namespace quorvel
