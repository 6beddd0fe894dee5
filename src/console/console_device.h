#pragma once

#include "console/key.h"

namespace quorvel {

class Screen;

// What the console model needs from the outside world: the terminal layer
// implements it for a real terminal or a pipe, tests implement it with a
// script of keys. The console calls it in program order.
class ConsoleDevice {
 public:
  ConsoleDevice() = default;
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;
  virtual ~ConsoleDevice() = default;

  // Shows the screen as it now stands, then waits for one key press.
  virtual Key waitKey(const Screen& screen) = 0;

  // Sounds the bell.
  virtual void bell() = 0;

  // The cursor is about to leave `row` (end of line, wrap, scroll or
  // clear): its text is finished. Called before the row moves or is blanked.
  virtual void rowFinished(const Screen& screen, int row) {
    (void)screen;
    (void)row;
  }

  // The text area has just been cleared.
  virtual void screenCleared() {}

  // The program is about to end: the screen as it stands is the last one.
  virtual void finish(const Screen& screen) { (void)screen; }
};

}  // namespace quorvel
