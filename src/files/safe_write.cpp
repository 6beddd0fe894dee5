#include "files/safe_write.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "files/file_state.h"
#include "signals/ending_signals.h"

namespace quorvel {

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;
constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr std::size_t kBufferSize = 1 << 16;
constexpr int kFirstFreeDescriptor = 3;  // above standard input, output and error
constexpr std::string_view kTemporarySuffix = ".XXXXXX";
constexpr std::size_t kRandomLetters = 6;  // the X's of the suffix
constexpr int kNamingAttempts = 100;
constexpr mode_t kUnnamedMode = 0600;  // until takeModeOf gives it the target's

// What the signal handler needs, kept where it can reach it: the temporary
// file of the write under way and the actions found for each signal.
std::atomic<const char*> gTemporary{nullptr};
std::atomic<bool> gAbandoned{false};
FoundActions gFound;

void removeTemporary() noexcept {
  if (const char* temporary = gTemporary.exchange(nullptr)) {
    unlink(temporary);
  }
  gAbandoned = true;
}

// Removes the temporary file, puts back the action the write found for the
// signal and sends it again: it takes effect at once, as if the write had
// not been under way. Async-signal-safe.
extern "C" void removeTemporaryAndResend(int signal) { gFound.cleanUpAndResend(signal, removeTemporary); }

// Holds the ending signals back in this thread while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    const sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_{};
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a temporary file beside `target` takes: the target's name with
// the suffix, the name cut so that the whole stays within the folder's
// longest name, so that a target of the longest name can still be written.
std::string boundedTemporaryName(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const long longest = pathconf(folderOf(target).c_str(), _PC_NAME_MAX);
  const std::size_t limit = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  const std::size_t room = limit > kTemporarySuffix.size() + 1 ? limit - kTemporarySuffix.size() : 1;
  std::string name = target.substr(0, nameStart) + target.substr(nameStart, room);
  return name + std::string(kTemporarySuffix);
}

// Puts random letters and digits in place of the suffix's X's.
void randomiseSuffix(std::string& name) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  for (std::size_t i = name.size() - kRandomLetters; i < name.size(); ++i) {
    name[i] = kLetters[pick(random)];
  }
}

// The permissions a new file gets.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return kNewFileMode & ~mask;
}

// A temporary file beside the target, from its making to its removal or its
// rename over the target. One at a time in the program: the signal handler
// knows of one. Where the file system makes unnamed files (O_TMPFILE) it is
// one, given a name only once it is whole, just before the rename, so that
// nothing can leave it behind while it is written; elsewhere it is named
// from the start.
class Temporary {
 public:
  explicit Temporary(const std::string& target) : lock_(gOneAtATime), name_(boundedTemporaryName(target)) {
    const EndingSignalsHeld held;
    gAbandoned = false;
    installHandlers();
    fd_ = open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kUnnamedMode);
    unnamed_ = fd_ >= 0;
    // Any refusal of an unnamed file is met again by a named one, which
    // says it as it always has.
    if (!unnamed_) {
      fd_ = mkstemp(name_.data());
    }
    if (fd_ < 0) {
      const int reason = errno;
      restoreHandlers();
      throw FileWriteError(reason);
    }
    // Never standard input, output or error, should one of them be closed.
    if (fd_ < kFirstFreeDescriptor) {
      const int moved = fcntl(fd_, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
      close(fd_);
      fd_ = moved;
      if (fd_ < 0) {
        const int reason = errno;
        if (!unnamed_) {
          unlink(name_.c_str());
        }
        restoreHandlers();
        throw FileWriteError(reason);
      }
    }
    if (!unnamed_) {
      gTemporary = name_.c_str();
    }
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Removes the file unless it was renamed into place.
  ~Temporary() {
    const EndingSignalsHeld held;
    if (fd_ >= 0) {
      close(fd_);
    }
    if (gTemporary.exchange(nullptr) != nullptr) {
      unlink(name_.c_str());
    }
    restoreHandlers();
  }

  [[nodiscard]] int fd() const { return fd_; }

  // Syncs and closes the file and renames it over `target`, once
  // `beforeRename` (when given) has let it. Throws FileWriteError, or what
  // `beforeRename` throws; the destructor then removes it.
  void commit(const std::string& target, const std::function<void()>& beforeRename) {
    if (fsync(fd_) != 0) {
      throw FileWriteError(errno);
    }
    if (unnamed_) {
      const EndingSignalsHeld held;
      if (!gAbandoned) {
        giveName();
      }
    }
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) {
      throw FileWriteError(errno);
    }
    const EndingSignalsHeld held;
    if (gAbandoned || gTemporary.load() == nullptr) {
      throw FileWriteError(EINTR);  // a signal that the program handled and went on from
    }
    if (beforeRename) {
      beforeRename();
    }
    if (std::rename(name_.c_str(), target.c_str()) != 0) {
      throw FileWriteError(errno);
    }
    gTemporary = nullptr;
  }

 private:
  // Links the unnamed file into the folder under a free temporary name (a
  // link cannot replace the target; the rename does). Called with the
  // ending signals held, so that the name is known to the handler as soon
  // as it exists.
  void giveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
      randomiseSuffix(name_);
      // Without /proc, the descriptor itself (which needs a privilege).
      const bool linked = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name_.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                          (errno == ENOENT && linkat(fd_, "", AT_FDCWD, name_.c_str(), AT_EMPTY_PATH) == 0);
      if (linked) {
        gTemporary = name_.c_str();
        return;
      }
      if (errno != EEXIST) {
        throw FileWriteError(errno);
      }
    }
    throw FileWriteError(EEXIST);
  }

  static void installHandlers() { gFound.install(removeTemporaryAndResend, endingSignals()); }

  static void restoreHandlers() { gFound.restore(); }

  static std::mutex gOneAtATime;
  std::lock_guard<std::mutex> lock_;
  std::string name_;
  int fd_ = -1;
  bool unnamed_ = false;
};

std::mutex Temporary::gOneAtATime;

// The file a write to `path` replaces: the end of the chain of symbolic
// links that starts at it (a link may name a file yet to be made), else the
// path itself. Throws FileWriteError for a loop of links.
std::string writtenPath(const std::string& path) {
  std::string at = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat found {};
    if (lstat(at.c_str(), &found) != 0 || !S_ISLNK(found.st_mode)) {
      return at;
    }
    std::string link(static_cast<std::size_t>(found.st_size > 0 ? found.st_size : PATH_MAX) + 1, '\0');
    const ssize_t size = readlink(at.c_str(), link.data(), link.size());
    if (size < 0 || static_cast<std::size_t>(size) >= link.size()) {
      continue;  // changed meanwhile: looked at again
    }
    link.resize(static_cast<std::size_t>(size));
    if (!link.starts_with('/') && at.find('/') != std::string::npos) {
      link.insert(0, folderOf(at) + "/");
    }
    at = std::move(link);
  }
  throw FileWriteError(ELOOP);
}

// The existing file a write replaces, or nothing when there is none.
// Throws FileWriteError when it is not a regular file.
std::optional<struct stat> replacedFile(const std::string& target) {
  struct stat found {};
  if (stat(target.c_str(), &found) != 0) {
    if (errno != ENOENT) {
      throw FileWriteError(errno);
    }
    return std::nullopt;
  }
  if (!S_ISREG(found.st_mode)) {
    throw FileWriteError(std::string("not a regular file"));
  }
  return found;
}

// The owner, group and permissions the written file takes: those of the
// file it replaces (the owner and group only where the system allows), or
// a new file's.
void takeModeOf(int fd, const std::optional<struct stat>& replaced) {
  if (replaced) {
    struct stat own {};
    if (fstat(fd, &own) == 0 && (own.st_uid != replaced->st_uid || own.st_gid != replaced->st_gid)) {
      (void)fchown(fd, replaced->st_uid, replaced->st_gid);
    }
  }
  if (fchmod(fd, replaced ? replaced->st_mode & kPermissionBits : newFileMode()) != 0) {
    throw FileWriteError(errno);
  }
}

// Whether a failure to read or set an extended attribute is one a careful
// editor passes over: the file system keeps none, or the user may not read
// or set that name (trusted.* and most of security.* need privileges).
bool passedOver(int code) { return code == ENOTSUP || code == EOPNOTSUPP || code == EPERM || code == EACCES; }

// The names of the extended attributes of `path`, each ended by a NUL byte;
// empty where the file system keeps none.
std::vector<char> attributeNames(const std::string& path) {
  for (;;) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      if (passedOver(errno)) {
        return {};
      }
      throw FileWriteError(errno);
    }
    std::vector<char> names(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return names;
    }
    if (errno != ERANGE) {  // grown meanwhile: asked again
      throw FileWriteError(errno);
    }
  }
}

// The value of the attribute `name` of `path`; nothing when it went away
// or may not be read (a user attribute of a file the user may not read).
std::optional<std::vector<char>> attributeValue(const std::string& path, const char* name) {
  for (;;) {
    const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) {
      if (errno == ENODATA || passedOver(errno)) {
        return std::nullopt;
      }
      throw FileWriteError(errno);
    }
    std::vector<char> value(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) {
      throw FileWriteError(errno);
    }
  }
}

// Carries the extended attributes of the file replaced over to the new one,
// its POSIX ACL among them (system.posix_acl_access), after its mode, so
// that the ACL's mask stands as it did. An attribute that may not be set
// here is passed over, as careful editors do; any other failure refuses
// the write, the target untouched.
void copyAttributes(const std::string& from, int to) {
  const std::vector<char> names = attributeNames(from);
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    at += std::strlen(name) + 1;
    const std::optional<std::vector<char>> value = attributeValue(from, name);
    if (value && fsetxattr(to, name, value->data(), value->size(), 0) != 0 && !passedOver(errno)) {
      throw FileWriteError(errno);
    }
  }
}

// Puts the rename itself on disk; where the folder cannot be synced the
// file is still whole, so nothing is said.
void syncFolder(const std::string& target) {
  const int fd = open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
}

}  // namespace

FileWriteError::FileWriteError(int code) : std::runtime_error(std::strerror(code)) {}

void FileSink::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) {
    flush();
  }
  if (bytes.size() >= kBufferSize) {
    writeAll(bytes);
  } else {
    buffer_ += bytes;
  }
}

void FileSink::flush() {
  writeAll(buffer_);
  buffer_.clear();
}

void FileSink::writeAll(std::string_view left) const {
  while (!left.empty()) {
    const ssize_t written = ::write(fd_, left.data(), left.size());
    if (written < 0) {
      if (errno == EINTR && !gAbandoned) {
        continue;
      }
      throw FileWriteError(errno);
    }
    left.remove_prefix(static_cast<std::size_t>(written));
  }
}

void writeFileSafely(const std::string& path, const std::function<void(FileSink&)>& contents,
                     const ReadFileState* read) {
  const std::string target = writtenPath(path);
  const std::optional<struct stat> replaced = replacedFile(target);
  Temporary temporary(target);
  takeModeOf(temporary.fd(), replaced);
  if (replaced) {
    copyAttributes(target, temporary.fd());
  }
  FileSink sink(temporary.fd());
  contents(sink);
  sink.flush();
  std::function<void()> beforeRename;
  if (read != nullptr) {
    beforeRename = [&target, read] {
      if (!stillAsRead(target, *read)) {
        throw FileChangedError();
      }
    };
  }
  temporary.commit(target, beforeRename);
  syncFolder(target);
}

void writeFileSafely(const std::string& path, const std::function<void(FileSink&)>& contents) {
  writeFileSafely(path, contents, nullptr);
}

void replaceFileSafely(const std::string& path, std::string_view contents, const ReadFileState& read) {
  writeFileSafely(
      path, [contents](FileSink& sink) { sink.write(contents); }, &read);
}

void writeFileSafely(const std::string& path, std::string_view contents) {
  writeFileSafely(path, [contents](FileSink& sink) { sink.write(contents); });
}

std::optional<std::string> writeRefusal(const std::string& path) {
  try {
    const std::string target = writtenPath(path);
    (void)replacedFile(target);
    const Temporary probe(target);
  } catch (const FileWriteError& refused) {
    return refused.what();
  }
  return std::nullopt;
}

}  // namespace quorvel
