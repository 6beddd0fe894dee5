/*
 * Wraps write and read so that callers see plain progress, a retry or a TerminalFault, while
 * errors that mean the other side has gone are passed to TerminalSession::endBySignal.
 */
#include "terminal/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "terminal/terminal_session.h"

namespace quorvel {

void writeAll(int fd, std::string_view bytes, Peer peer) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written >= 0) {
      // A write may be partial: if 4 of 10 bytes are taken, the loop sends the remaining 6.
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd out{fd, POLLOUT, 0};
      // The result can be ignored, since the next write reports any real error.
      poll(&out, 1, -1);
      continue;
    }
    if (errno == EPIPE) {
      // Reached only when SIGPIPE was blocked or ignored by the parent.
      TerminalSession::endBySignal(SIGPIPE);
    }
    if (errno == EIO && peer == Peer::Terminal) {
      TerminalSession::endBySignal(SIGHUP);
    }
    throw TerminalFault(std::string("cannot write the output: ") + std::strerror(errno));
  }
}

long readSome(int fd, char* buffer, std::size_t capacity, Peer peer) {
  const ssize_t count = read(fd, buffer, capacity);
  // Tested before the general count check, which would return 0 as an ordinary end of input.
  if (count == 0 && peer == Peer::Terminal) {
    TerminalSession::endBySignal(SIGHUP);
  }
  if (count >= 0) {
    return static_cast<long>(count);
  }
  if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
    return -1;
  }
  if (errno == EIO && peer == Peer::Terminal) {
    TerminalSession::endBySignal(SIGHUP);
  }
  throw TerminalFault(std::string("cannot read the input: ") + std::strerror(errno));
}

}  // namespace quorvel
