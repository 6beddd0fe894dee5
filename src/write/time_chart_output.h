#pragma once

#include <memory>

#include "plan/options.h"
#include "write/output.h"

// --time-chart FILE: with --loads, the field over time as a picture. At
// --at points, the checked quantity at every step (hours from the file's
// first time) above its duration curve (the value against the share of
// the time it is exceeded), a curve per point; along a profile, its mean,
// 95th percentile and maximum over time against the distance.

namespace quorvel::profile {

// The rows go on to `inner`; the picture is drawn and written when the
// last is in.
[[nodiscard]] std::unique_ptr<RowWriter> withTimeChart(std::unique_ptr<RowWriter> inner, const ProfileRun& run);

}  // namespace quorvel::profile
