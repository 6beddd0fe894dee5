/*
 * Replaces a file by way of a temporary one, with fd_ recording who must clean up. While fd_ is 0
 * or more, the destructor closes and removes the temporary; once commit has handed the descriptor
 * to a stream, commit does so itself. It can therefore run only once per object.
 */
#include "profile/picture_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "profile/profile_error.h"

namespace quorvel::profile {

namespace {

// The permissions a new file gets: those the umask leaves of 0666.
mode_t newFileMode() {
  // The umask can only be read by setting it, so it is put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PictureFile::PictureFile(const std::string& option, std::string path)
    : path_(std::move(path)), temporary_(path_ + ".XXXXXX") {
  struct stat found {};
  // The final rename would replace a device or pipe instead of writing to it. A name that does not
  // exist yet fails stat and passes.
  if (stat(path_.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    throw ProfileError(option + " " + path_ + ": cannot be written: it is not a regular file");
  }
  fd_ = mkstemp(temporary_.data());
  if (fd_ < 0) {
    throw ProfileError(option + " " + path_ + ": cannot be written: " + std::strerror(errno));
  }
}

PictureFile::~PictureFile() {
  if (fd_ >= 0) {
    close(fd_);
    unlink(temporary_.c_str());
  }
}

void PictureFile::commit(std::string_view text) {
  const auto fail = [this](int reason) {
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(reason != 0 ? reason : EIO));
  };
  // mkstemp gives access to the owner alone, so the usual permissions are set before the rename.
  if (fchmod(fd_, newFileMode()) != 0) {
    fail(errno);
  }
  std::FILE* file = fdopen(fd_, "w");
  if (file == nullptr) {
    fail(errno);
  }
  // From here the stream owns the descriptor.
  const int fd = std::exchange(fd_, -1);
  bool written =
      std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 && fsync(fd) == 0;
  // Saved before fclose can overwrite it.
  int reason = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written) {
    unlink(temporary_.c_str());
    fail(reason);
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    reason = errno;
    unlink(temporary_.c_str());
    fail(reason);
  }
}

}  // namespace quorvel::profile
