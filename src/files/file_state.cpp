/*
 * Tells whether a path still leads to the file read earlier, by comparing device and inode first
 * and then the bytes, piece by piece, against the contents kept in memory. A step that fails
 * counts as a difference.
 */
#include "files/file_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

namespace quorvel {

namespace {

FileIdentity identityFrom(const struct stat& found) {
  return {static_cast<unsigned long long>(found.st_dev), static_cast<unsigned long long>(found.st_ino)};
}

// Whether the rest of descriptor `fd` is exactly `expected`.
bool holdsExactly(int fd, std::string_view expected) {
  constexpr std::size_t kPiece = 1 << 16;
  std::array<char, kPiece> buffer{};
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return false;
    }
    if (got == 0) {
      // A file cut short ends here with expected bytes left over, so it does not match.
      return expected.empty();
    }
    const auto size = static_cast<std::size_t>(got);
    // substr stops at the end of what is left: with 3 bytes expected and 5 read, the lengths
    // differ and this returns false, so remove_prefix never goes past the end.
    if (expected.substr(0, size) != std::string_view(buffer.data(), size)) {
      return false;
    }
    expected.remove_prefix(size);
  }
}

}  // namespace

std::optional<FileIdentity> identityOf(int fd) {
  struct stat found {};
  if (fstat(fd, &found) != 0) {
    return std::nullopt;
  }
  return identityFrom(found);
}

std::optional<FileIdentity> identityAt(const std::string& path) {
  struct stat found {};
  if (stat(path.c_str(), &found) != 0) {
    return std::nullopt;
  }
  return identityFrom(found);
}

bool stillAsRead(const std::string& path, const ReadFileState& read) {
  // Both checks use this one descriptor, so a rename over the path between them cannot mix two
  // files.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool same = identityOf(fd) == read.identity && holdsExactly(fd, read.contents);
  close(fd);
  return same;
}

}  // namespace quorvel
