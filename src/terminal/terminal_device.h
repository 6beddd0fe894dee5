#pragma once

#include "console/console_device.h"
#include "terminal/key_source.h"
#include "terminal/renderer.h"
#include "terminal/terminal_session.h"

// The console device of a run whose output is a terminal: the screen is
// drawn by the renderer before each wait, and keys come from the key source
// (a terminal or a pipe).

namespace quorvel {

class TerminalDevice : public ConsoleDevice {
 public:
  // `session` is told where the cursor was last drawn, for the hand-back.
  TerminalDevice(int outputFd, OutputCharset charset, KeySource& keys, TerminalSession& session,
                 TerminalCapabilities capabilities = {});

  Key waitKey(const Screen& screen) override;
  void bell() override;
  void finish(const Screen& screen) override;

 private:
  void draw(const Screen& screen);
  void measure();

  int fd_;
  KeySource& keys_;
  TerminalSession& session_;
  Renderer renderer_;
};

}  // namespace quorvel
