#pragma once

#include <functional>
#include <string>

#include "files/safe_write.h"
#include "pictures/drawing.h"
#include "plan/options.h"

// A picture written to a named file, whole or not at all, through
// writeFileSafely: until the picture is whole the named file keeps what it
// held, and nothing is left beside it.

namespace quorvel::profile {

// Checked when the run begins, before any point is solved. Throws
// ProfileError "OPTION NAME: cannot be written: REASON" (OPTION: the
// option that named it) when the file could not be written (it is not a
// regular file, or no file can be made in its folder).
void checkPictureFile(const std::string& option, const std::string& path);

// checkPictureFile for every picture file of the run (standard output
// aside), so that a run refused for one warns of nothing before.
void checkPictureFiles(const ProfileRun& run);

// A drawing's bytes in the format of its file: PNG at `dpi`, PDF or SVG.
[[nodiscard]] std::string encodedPicture(const pictures::Drawing& drawing, PictureFormat format, double dpi);

// Writes what `contents` writes to the file. Throws OutputError "cannot
// write NAME: REASON" when it cannot.
void writePictureFile(const std::string& path, const std::function<void(FileSink&)>& contents);

}  // namespace quorvel::profile
