#pragma once

#include <memory>

#include "profile/options.h"
#include "profile/output.h"

// The writers of the map and the pictures. Each keeps what its picture
// needs of the rows as they come (one value per point of a grid, or the two
// curves of a profile) and draws the picture when the last row is in.

namespace quorvel::profile {

// The terminal map of the grid in run.pictures.look, then the summary.
[[nodiscard]] std::unique_ptr<RowWriter> mapWriter(TextSink sink, const ProfileRun& run, bool unicode);

// The summary alone.
[[nodiscard]] std::unique_ptr<RowWriter> summaryWriter(TextSink sink);

// Hands every row on to `inner` and writes the SVG picture of the run to
// run.pictures.svgFile: the contour map of a grid, or the chart of a
// profile. The file is opened when the run begins (a ProfileError when it
// cannot be) and is put in place, whole, before the inner writer ends.
[[nodiscard]] std::unique_ptr<RowWriter> withSvgFile(std::unique_ptr<RowWriter> inner, const ProfileRun& run);

// The SVG picture of the run alone, written into `output` when the last row
// is in: for "--svg -", the picture on standard output.
[[nodiscard]] std::unique_ptr<RowWriter> svgOutputWriter(TextSink output, const ProfileRun& run);

}  // namespace quorvel::profile
