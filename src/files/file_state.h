#pragma once

#include <optional>
#include <string>

// What a program knows of a file it read and may replace later: which file
// it was (its device and inode, which a rename over it changes) and the
// bytes it held, so that a save can tell whether someone else changed it
// meanwhile.

namespace quorvel {

struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A file as it was read.
struct ReadFileState {
  FileIdentity identity;
  std::string contents;
};

// The identity of the open descriptor `fd`, or nothing when fstat fails.
[[nodiscard]] std::optional<FileIdentity> identityOf(int fd);

// The identity of the file `path` names, symbolic links followed; nothing
// when there is none.
[[nodiscard]] std::optional<FileIdentity> identityAt(const std::string& path);

// Whether `path` still names the file read, holding the same bytes.
[[nodiscard]] bool stillAsRead(const std::string& path, const ReadFileState& read);

}  // namespace quorvel
