#pragma once

#include <cstddef>
#include <vector>

#include "section/load_file.h"

// The year of hourly loads that the load-statistics benchmarks share, and
// the statistics their minimal loops work out of each point's values.
namespace quorvel::bench {

inline constexpr std::size_t kHoursOfYear = 8760;

// The loads of three circuits c0, c1 and c2 over a year: a daily and a
// yearly swing and some noise (a linear congruential sequence), to a tenth
// of an ampere, read as a load file is.
[[nodiscard]] section::LoadSeries yearOfLoads();

// The mean, median, p95, p99 and maximum of the values added up, with
// std::nth_element (which reorders the values).
[[nodiscard]] double sumOfLeastStatistics(std::vector<double>& values);

}  // namespace quorvel::bench
