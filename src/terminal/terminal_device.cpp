#include "terminal/terminal_device.h"

#include <sys/ioctl.h>

#include "terminal/fd_io.h"

namespace quorvel {

TerminalDevice::TerminalDevice(int outputFd, OutputCharset charset, KeySource& keys)
    : fd_(outputFd), keys_(keys), renderer_(charset, kColumns, kScreenRows) {
  measure();
}

void TerminalDevice::measure() {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    renderer_.resize(size.ws_col, size.ws_row);
  } else {
    renderer_.resize(kColumns, kScreenRows);
  }
}

void TerminalDevice::draw(const Screen& screen) {
  const std::string bytes = renderer_.update(screen);
  if (!bytes.empty()) {
    writeAll(fd_, bytes);
  }
}

Key TerminalDevice::waitKey(const Screen& screen) {
  // Keys already typed are taken at once; the screen is drawn whenever the
  // program would really wait, so a flood of keys is not slowed by drawing.
  if (!keys_.keyReady()) {
    draw(screen);
  }
  return keys_.next([&](TerminalSession::Event event) {
    if (event == TerminalSession::Event::Continued) {
      renderer_.invalidate();
    }
    measure();
    draw(screen);
  });
}

void TerminalDevice::bell() { writeAll(fd_, "\a"); }

void TerminalDevice::finish(const Screen& screen) {
  draw(screen);
  // A run that ends with the cursor inside a row (the end of the input at a
  // prompt) moves it to the start of the next line, as Q leaves it, so the
  // shell's prompt does not join the program's last row. Only a courtesy:
  // a terminal that has gone away (the end of its input) cannot take it,
  // and the run ends as it was ending.
  if (screen.cursor.column != 1 || screen.cursor.lineFull) {
    try {
      writeAll(fd_, "\r\n");
    } catch (const TerminalFault&) {
    }
  }
}

}  // namespace quorvel
