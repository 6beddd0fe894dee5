/*
 * Feeds a stream from a file descriptor, refilling one buffer by read whenever the stream has used
 * it up.
 */
#include "files/descriptor_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <system_error>

namespace quorvel {

DescriptorInput::int_type DescriptorInput::underflow() {
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return traits_type::to_int_type(buffer_[0]);
    }
    if (got == 0) {
      return traits_type::eof();
    }
    // A signal that interrupts read is no error: the loop reads again.
    if (errno != EINTR) {
      // The stream catches this and sets badbit; errno stays the reason.
      const int reason = errno;
      // Built before errno is put back, since building it may change errno.
      const std::ios_base::failure failure("read", std::error_code(reason, std::generic_category()));
      errno = reason;
      throw failure;
    }
  }
}

// Only EBADF means closed; another fcntl error still counts as open.
bool isOpenDescriptor(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

}  // namespace quorvel
