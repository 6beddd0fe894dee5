/*
 * Loads a pole file over the default table, and saves a table by replacing the file in one step. A
 * save resolves a link, writes a temporary file, forces it to disk and renames it over the target,
 * so a failure before the rename leaves the old file in place. The check before a run shares the
 * path resolution and message text with the save, so both judge the same target.
 */
#include "pole/pole_file_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "pole/pole.h"
#include "pole/pole_error.h"
#include "pole/pole_file_writer.h"
#include "values/escaped_text.h"

namespace quorvel {

namespace {

constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPermissionBits = 07777;

// The file a save replaces: the target of a symbolic link, else the path.
std::string savedPath(const std::string& path) {
  // lstat looks at the link itself. Renaming onto a link would replace the link and leave the file
  // it points to unchanged.
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (resolved) {
      return resolved.get();
    }
  }
  return path;
}

std::string saveFailure(const std::string& path, const std::string& reason) {
  return "cannot save the pole to " + escapedText(path) + ": " + reason;
}

constexpr std::string_view kNotRegular = "not a regular file";

// The permissions the saved file takes.
mode_t savedMode(const struct stat* existing) {
  if (existing != nullptr) {
    return existing->st_mode & kPermissionBits;
  }
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 leaves 0644
  // for a new file.
  const mode_t mask = umask(0);
  umask(mask);
  return kNewFileMode & ~mask;
}

}  // namespace

ConductorTable loadPoleFile(const std::string& path) {
  LineModel line;
  line.loadDefaults();
  // Cleared so that a nonzero value after a failed open does not stem from an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int reason = errno;
    throw PoleError(escapedText(path) + ": cannot be opened" +
                    (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
  }
  const PoleFileLines lines = readPoleFile(in, path, line.table);
  // Phases are checked only after the whole file is read, because a group spans three slots that
  // may come from different lines or keep their defaults.
  if (const std::optional<std::string> refusal = phaseRefusal(line.table, lines)) {
    throw PoleError(*refusal);
  }
  return line.table;
}

void savePoleFile(const std::string& path, const ConductorTable& table) {
  const std::string target = savedPath(path);
  // This always throws, so cleanup has to come before the call.
  const auto refuse = [&](const std::string& reason) { throw PoleError(saveFailure(path, reason)); };
  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    refuse(std::string(kNotRegular));
  }
  const std::string text = poleFileText(table);
  // Staying in the target's folder keeps the rename within one file system. mkstemp fills in the
  // X's in place, so this string then holds the real name.
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    refuse(std::strerror(errno));
  }
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) {
    const int reason = errno;
    close(fd);
    unlink(temporary.c_str());
    refuse(std::strerror(reason));
  }
  // Whole on disk before it takes the old file's place.
  bool written = fchmod(fd, savedMode(exists ? &existing : nullptr)) == 0 && std::fputs(text.c_str(), file) >= 0 &&
                 std::fflush(file) == 0 && fsync(fd) == 0;
  // Taken before fclose, which may overwrite errno; a close error replaces it only when all
  // earlier steps succeeded.
  int reason = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    if (written) {
      reason = errno;
    }
    unlink(temporary.c_str());
    refuse(std::strerror(reason));
  }
}

std::optional<std::string> saveRefusal(const std::string& path) {
  const std::string target = savedPath(path);
  struct stat found {};
  if (stat(target.c_str(), &found) == 0) {
    return S_ISREG(found.st_mode) ? std::nullopt : std::optional(saveFailure(path, std::string(kNotRegular)));
  }
  const std::size_t slash = target.rfind('/');
  // "a" gives ".", "/a" gives "/" and "b/a" gives "b".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  if (stat(folder.c_str(), &found) != 0) {
    return saveFailure(path, std::strerror(errno));
  }
  if (!S_ISDIR(found.st_mode)) {
    return saveFailure(path, std::strerror(ENOTDIR));
  }
  return std::nullopt;
}

}  // namespace quorvel
