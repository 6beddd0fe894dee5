#include "pole/pole_file_store.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "files/safe_write.h"
#include "pole/pole_error.h"
#include "values/escaped_text.h"

namespace quorvel {

namespace {

std::string saveFailure(const std::string& path, const std::string& reason) {
  return "cannot save the pole to " + escapedText(path) + ": " + reason;
}

}  // namespace

KeptPoleFile keepPoleFile(const std::string& path) {
  LineModel line;
  line.loadDefaults();
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int reason = errno;
    throw PoleError(escapedText(path) + ": cannot be opened" +
                    (reason != 0 ? std::string(": ") + std::strerror(reason) : ""));
  }
  KeptPoleFile kept = readKeptPoleFile(in, path, line.table);
  if (const std::optional<std::string> refusal = phaseRefusal(kept.table, kept.lines)) {
    throw PoleError(*refusal);
  }
  return kept;
}

ConductorTable loadPoleFile(const std::string& path) { return keepPoleFile(path).table; }

void savePoleFile(const std::string& path, const std::string& text) {
  try {
    writeFileSafely(path, text);
  } catch (const FileWriteError& failed) {
    throw PoleError(saveFailure(path, failed.what()));
  }
}

std::optional<std::string> saveRefusal(const std::string& path) {
  if (const std::optional<std::string> reason = writeRefusal(path)) {
    return saveFailure(path, *reason);
  }
  return std::nullopt;
}

}  // namespace quorvel
