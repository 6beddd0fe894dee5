/*
 * Builds the same synthetic load series on every call by writing it as CSV text for the load file
 * reader, and folds a set of values into one sum.
 */
#include "year_of_loads.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace quorvel::bench {

section::LoadSeries yearOfLoads() {
  std::ostringstream text;
  text << "time,c0,c1,c2\n";
  unsigned long long seed = 35;
  for (std::size_t h = 0; h < kHoursOfYear; ++h) {
    text << h;
    for (int c = 0; c < 3; ++c) {
      // The product wraps modulo 2^64, which 2^63 divides, so the remainder is still exact.
      seed = (seed * 6364136223846793005ULL + 1442695040888963407ULL) % (1ULL << 63);
      // The seed is below 2^63, so the shift leaves 23 bits and the noise lies in [0, 1).
      const double noise = static_cast<double>(seed >> 40) / static_cast<double>(1ULL << 23);
      const double load = 600 + 250 * std::sin(2 * std::numbers::pi * (static_cast<double>(h) / 24 + c / 3.0)) +
                          150 * std::cos(2 * std::numbers::pi * static_cast<double>(h) / kHoursOfYear) + 100 * noise;
      text << ',' << static_cast<long long>(std::lround(load * 10)) / 10.0;
    }
    text << '\n';
  }
  std::istringstream in(text.str());
  const std::vector<std::string> sources{"c0", "c1", "c2"};
  return section::readLoadFile(in, "year.csv", sources);
}

double sumOfLeastStatistics(std::vector<double>& values) {
  double mean = 0;
  for (const double v : values) {
    mean += v;
  }
  double sum = 0;
  for (const double fraction : {0.5, 0.95, 0.99}) {
    // Truncates to a zero-based rank: 8,760 values give 4379, 8321 and 8671. An empty vector is
    // not allowed, as size() - 1 would wrap.
    const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + rank, values.end());
    sum += values[static_cast<std::size_t>(rank)];
  }
  return sum + mean / static_cast<double>(values.size()) + *std::max_element(values.begin(), values.end());
}

}  // namespace quorvel::bench
