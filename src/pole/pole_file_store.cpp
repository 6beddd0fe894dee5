/*
 * Reads pole files from disk into a checked table and writes pole text back. A read goes onto the
 * default table through one open descriptor, and the phases and then the geometry are checked
 * before the result is returned. The saves turn FileWriteError into PoleError, while the refusal
 * functions return the same wording instead of throwing it.
 */
#include "pole/pole_file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

#include "files/descriptor_input.h"
#include "files/safe_write.h"
#include "pole/ground_check.h"
#include "pole/pole_error.h"
#include "values/escaped_text.h"

namespace quorvel {

namespace {

std::string saveFailure(const std::string& path, const std::string& reason) {
  return "cannot save the pole to " + escapedText(path) + ": " + reason;
}

// An open descriptor, closed when it goes.
class OpenedForReading {
 public:
  explicit OpenedForReading(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) {
      // Taken before the message is built, since escapedText and the string work may change errno.
      const int reason = errno;
      throw PoleError(escapedText(path) + ": cannot be opened: " + std::strerror(reason));
    }
  }
  // A copy would close the same descriptor twice.
  OpenedForReading(const OpenedForReading&) = delete;
  OpenedForReading& operator=(const OpenedForReading&) = delete;
  // Runs only when the constructor did not throw, so fd_ is never negative here.
  ~OpenedForReading() { close(fd_); }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

PoleFileOnDisk readPoleFileOnDisk(const std::string& path) {
  LineModel line;
  line.loadDefaults();
  const OpenedForReading file(path);
  DescriptorInput buffer(file.fd());
  std::istream in(&buffer);
  // The initializers run left to right: the text is read first, then the identity is taken from
  // the same descriptor, so a path renamed over meanwhile cannot yield another file's identity.
  // When identityOf gives nothing, an empty identity is kept.
  PoleFileOnDisk read{readKeptPoleFile(in, path, line.table), identityOf(file.fd()).value_or(FileIdentity{})};
  const KeptPoleFile& kept = read.kept;
  if (const std::optional<std::string> refusal = phaseRefusal(kept.table, kept.lines)) {
    throw PoleError(*refusal);
  }
  if (const std::optional<std::string> refusal = geometryRefusal(kept.table, kept.electric, kept.lines)) {
    throw PoleError(*refusal);
  }
  return read;
}

KeptPoleFile keepPoleFile(const std::string& path) { return readPoleFileOnDisk(path).kept; }

ConductorTable loadPoleFile(const std::string& path) { return keepPoleFile(path).table; }

void savePoleFile(const std::string& path, const std::string& text) {
  try {
    writeFileSafely(path, text);
  } catch (const FileWriteError& failed) {
    throw PoleError(saveFailure(path, failed.what()));
  }
}

void savePoleFileOver(const std::string& path, const std::string& text, const PoleFileOnDisk& read) {
  try {
    replaceFileSafely(path, text, ReadFileState{read.identity, read.kept.text});
  } catch (const FileWriteError& failed) {
    throw PoleError(saveFailure(path, failed.what()));
  }
}

std::optional<std::string> geometrySaveRefusal(const std::string& path, const ConductorTable& table,
                                               const ElectricTable& electric) {
  if (const std::optional<std::string> reason = geometryRefusal(table, electric)) {
    return saveFailure(path, *reason);
  }
  return std::nullopt;
}

std::optional<std::string> saveRefusal(const std::string& path) {
  if (const std::optional<std::string> reason = writeRefusal(path)) {
    return saveFailure(path, *reason);
  }
  return std::nullopt;
}

}  // namespace quorvel
