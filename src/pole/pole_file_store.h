#pragma once

#include <optional>
#include <string>

#include "files/file_state.h"
#include "model/line_model.h"
#include "pole/pole.h"

// A pole file on disk: read at start-up, written when a run ends.

namespace quorvel {

// A pole file as read from disk: kept, and which file it was.
struct PoleFileOnDisk {
  KeptPoleFile kept;
  FileIdentity identity;
};

// The pole file at `path` read onto the interactive program's default
// table and kept (see KeptPoleFile), refused as the phase dialogue would
// refuse its table and as the profile program refuses its geometry (see
// geometryRefusal). Throws PoleError, one line: "PATH: cannot be opened:
// REASON", "PATH:LINE: REASON", or "PATH: cannot be read: REASON".
[[nodiscard]] PoleFileOnDisk readPoleFileOnDisk(const std::string& path);

// The kept file alone of readPoleFileOnDisk(path).
[[nodiscard]] KeptPoleFile keepPoleFile(const std::string& path);

// The table alone of keepPoleFile(path).
[[nodiscard]] ConductorTable loadPoleFile(const std::string& path);

// Writes the text of a pole file to `path` through writeFileSafely: `path`
// holds either what it held before or the whole new text, and no temporary
// file is left. A symbolic link is followed; a path that names something
// other than a regular file is refused. Throws PoleError "cannot save the
// pole to PATH: REASON".
void savePoleFile(const std::string& path, const std::string& text);

// The same over the file `read` came from, which must still be that file
// with the bytes read: else it is kept, and PoleError "cannot save the pole
// to PATH: it has changed since it was read, and is kept as it is".
void savePoleFileOver(const std::string& path, const std::string& text, const PoleFileOnDisk& read);

// Why a pole of this geometry is not saved to `path` (see geometryRefusal):
// "cannot save the pole to PATH: REASON"; nothing when it may be.
[[nodiscard]] std::optional<std::string> geometrySaveRefusal(const std::string& path, const ConductorTable& table,
                                                             const ElectricTable& electric);

// Why a save to `path` is bound to fail, as savePoleFile would say it, found
// before the run starts: the path names something other than a regular
// file, or no file can be made in its folder (tried with a probe file,
// removed at once). Nothing when a save may work.
[[nodiscard]] std::optional<std::string> saveRefusal(const std::string& path);

}  // namespace quorvel
