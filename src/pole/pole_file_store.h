#pragma once

#include <optional>
#include <string>

#include "model/line_model.h"

// A pole file on disk: read at start-up, written when a run ends.

namespace quorvel {

// The interactive program's default table changed by the pole file at
// `path`, refused as the phase dialogue would refuse it. Throws PoleError,
// one line: "PATH: cannot be opened: REASON", "PATH:LINE: REASON", or
// "PATH: cannot be read: REASON".
[[nodiscard]] ConductorTable loadPoleFile(const std::string& path);

// Writes poleFileText(table) to `path` through a temporary file beside it
// (PATH.XXXXXX) renamed into place once it is whole, so that `path` holds
// either what it held before or the whole new file, and no temporary file
// is left. A symbolic link is followed; a path that names something other
// than a regular file is refused. The file keeps the permissions of the
// file it replaces, or a new one has those the umask leaves of 0666.
// Throws PoleError "cannot save the pole to PATH: REASON".
void savePoleFile(const std::string& path, const ConductorTable& table);

// Why a save to `path` is bound to fail, as savePoleFile would say it, found
// before the run starts: the path names something other than a regular
// file, or its folder does not exist. Nothing when a save may work.
[[nodiscard]] std::optional<std::string> saveRefusal(const std::string& path);

}  // namespace quorvel
