#pragma once

#include <string>
#include <vector>

#include "plan/options.h"
#include "write/summary.h"

// --edges-chart: the field of --field at the --row edges of every scenario,
// drawn as grouped bars (pictures/edges_chart.h) from each scenario's
// Summary, and written whole through writeFileSafely in the format its
// file's extension names.

namespace quorvel::profile {

// Checked when the run begins: a ProfileError when the file cannot be
// written.
void checkEdgesChartFile(const ProfileRun& first);

// Draws and writes the chart of the scenarios, named in order, each with
// its Summary. Throws std::runtime_error when the file cannot be written.
void writeEdgesChart(const ProfileRun& first, const std::vector<std::string>& names,
                     const std::vector<Summary>& summaries);

}  // namespace quorvel::profile
