/*
 * Probes descriptors 0, 1 and 2 in ascending order and fills each closed one with /dev/null. The
 * throw waits until the loop is over, so a closed input does not leave a closed output unfilled.
 */
#include "terminal/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "terminal/fd_io.h"

namespace quorvel {

namespace {

struct StandardStream {
  int fd;
  int openFlags;
  const char* fault;
};

constexpr std::array kStandardStreams{
    StandardStream{0, O_RDONLY, "cannot read the input: standard input is closed"},
    StandardStream{1, O_WRONLY, "cannot write the output: standard output is closed"},
    StandardStream{2, O_WRONLY, "cannot write messages: standard error is closed"},
};

bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

}  // namespace

void requireStandardStreams() {
  const char* fault = nullptr;
  for (const StandardStream& stream : kStandardStreams) {
    if (isOpen(stream.fd)) {
      continue;
    }
    // With 0 and 2 both closed, both are filled but the input fault is the one thrown.
    if (fault == nullptr) {
      fault = stream.fault;
    }
    // The lowest free descriptor is this one, the lower ones being open.
    const int opened = open("/dev/null", stream.openFlags);
    if (opened >= 0 && opened != stream.fd) {
      dup2(opened, stream.fd);
      close(opened);
    }
  }
  if (fault != nullptr) {
    throw TerminalFault(fault);
  }
}

}  // namespace quorvel
