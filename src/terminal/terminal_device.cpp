#include "terminal/terminal_device.h"

#include <sys/ioctl.h>

#include "terminal/fd_io.h"

namespace quorvel {

TerminalDevice::TerminalDevice(int outputFd, OutputCharset charset, KeySource& keys, TerminalSession& session,
                               TerminalCapabilities capabilities)
    : fd_(outputFd), keys_(keys), session_(session), renderer_(charset, kColumns, kScreenRows, capabilities) {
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
  if (!session_.holdsTerminal()) {
    return;  // in the background: the whole screen is drawn once it is back
  }
  const std::string bytes = renderer_.update(screen);
  if (!bytes.empty()) {
    writeAll(fd_, bytes, Peer::Terminal);
  }
  session_.noteCursorInsideRow(screen.cursor.column != 1 || screen.cursor.lineFull);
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

void TerminalDevice::bell() {
  if (session_.holdsTerminal()) {
    writeAll(fd_, "\a", Peer::Terminal);
  }
}

void TerminalDevice::finish(const Screen& screen) {
  // The last screen; the hand-back then moves a cursor left inside a row
  // (the end of the input at a prompt) to the next line, as Q leaves it.
  draw(screen);
}

}  // namespace quorvel
