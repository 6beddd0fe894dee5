#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "files/file_state.h"

// Every file the programs write goes through writeFileSafely: the contents
// go to a temporary file in the target's folder (unnamed where the file
// system allows, else NAME.XXXXXX with NAME cut to fit the longest name),
// which is flushed, synced and renamed over the target once it is whole. Until then
// the target keeps what it held, and no temporary file outlives the write:
// it is removed when the contents fail, when a step fails, and when a
// signal that would end the program arrives meanwhile.

namespace quorvel {

// A write that failed: what() is the reason, the system's ("No space left
// on device") or "not a regular file".
class FileWriteError : public std::runtime_error {
 public:
  explicit FileWriteError(int code);
  explicit FileWriteError(const std::string& reason) : std::runtime_error(reason) {}
};

// A replace refused because the file is no longer the one read, or holds
// other bytes: someone else changed it meanwhile, and it is kept.
class FileChangedError : public FileWriteError {
 public:
  FileChangedError() : FileWriteError(std::string("it has changed since it was read, and is kept as it is")) {}
};

// Where the contents go, in pieces of any size; buffered.
class FileSink {
 public:
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  // Throws FileWriteError.
  void write(std::string_view bytes);
  void write(const void* bytes, std::size_t size) { write(std::string_view(static_cast<const char*>(bytes), size)); }

 private:
  friend void writeFileSafely(const std::string& path, const std::function<void(FileSink&)>& contents,
                              const ReadFileState* read);
  explicit FileSink(int fd) : fd_(fd) {}
  void flush();
  void writeAll(std::string_view bytes) const;

  int fd_;
  std::string buffer_;
};

// Writes what `contents` writes into the sink to `path`. A symbolic link
// is followed (dangling or not): its target is replaced and the link stays.
// A file replaced keeps its permissions (and its owner and group where the
// system allows) and its extended attributes, its ACL among them (those
// the user may not set, or a file system without them, passed over); a new one gets those the umask leaves of 0666. A
// path that names something other than a regular file is refused ("not a regular file"): a folder, a device, a pipe.
// Throws FileWriteError, or what `contents` throws; either way the target is untouched.
//
// A signal whose default action ends the program, and that the program
// does not ignore, removes the temporary file and is then handled as it
// would have been (by the program's own handler, or by ending the program).
// Other threads should keep those signals blocked while a write runs.
void writeFileSafely(const std::string& path, const std::function<void(FileSink&)>& contents);

// The same with the whole contents at hand.
void writeFileSafely(const std::string& path, std::string_view contents);

// The same, for a file the program read: just before the new contents take
// its place, `path` must still name the file `read` describes and hold its
// bytes; else FileChangedError, the file kept as it is.
void replaceFileSafely(const std::string& path, std::string_view contents, const ReadFileState& read);

// Why writing to `path` is bound to fail, found before there is anything
// to write: the path names something other than a regular file, or a file
// cannot be made in its folder (a probe file is made there and removed at
// once). The reason as FileWriteError says it; nothing when a write may work.
[[nodiscard]] std::optional<std::string> writeRefusal(const std::string& path);

}  // namespace quorvel
