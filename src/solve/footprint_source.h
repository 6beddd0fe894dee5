#pragma once

#include <string>
#include <vector>

#include "files/file_opener.h"
#include "values/plan_polygon.h"

// The footprints of --footprints FILE ("-": standard input), read through
// the footprint file's reader (section/footprint_file.h). Throws
// ProfileError: the file's "FILE:LINE: ..." or why it cannot be opened.

namespace quorvel::profile {

[[nodiscard]] std::vector<Footprint> readFootprintFile(const std::string& name, const FileOpener& open);

}  // namespace quorvel::profile
