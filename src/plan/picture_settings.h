#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plan/options.h"

// The checks and settings of --map, --svg, --png, --pdf, --size, --dpi,
// --levels, --field, --log, --show-section, --vertical-scale and
// --edges-chart.

namespace quorvel::profile {

// Checks the pictures asked for against the points of the run and fills in
// run.pictures (and the Summary form for --svg alone), the title naming the
// run's sources as `sources` says. Throws ProfileError naming the option.
void preparePictures(const PictureRequest& asked, std::string_view sources, ProfileRun& run);

// The picture format a file's extension names (.png, .pdf, .svg), or
// nothing.
[[nodiscard]] std::optional<PictureFormat> formatByExtension(const std::string& path);

}  // namespace quorvel::profile
