/*
 * Formats one line of progress text and estimates the time left from two looks, the first kept for
 * good and the last replaced at each call.
 */
#include "run/progress.h"

#include <algorithm>
#include <cmath>

#include "values/number_text.h"

namespace quorvel::profile {

namespace {

constexpr double kLongRunSeconds = 1;

}  // namespace

std::string progressLine(double fraction, double secondsLeft, int width) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  const int filled = static_cast<int>(std::floor(fraction * width));
  std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(width - filled), ' ') + "]";
  line += formatted(" %3d%%", static_cast<int>(std::floor(fraction * 100)));
  // The cap of 359999 seconds is 99:59:59, so the hours keep to two digits; 6.2 seconds round up
  // to 7 and print as 0:07.
  const long seconds = static_cast<long>(std::ceil(std::clamp(secondsLeft, 0.0, 359999.0)));
  if (seconds >= 3600) {
    line += formatted("  %ld:%02ld:%02ld left", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    line += formatted("  %ld:%02ld left", seconds / 60, seconds % 60);
  }
  return line;
}

// The fraction is tested first because it divides: 0.3 s at 0.25 projects to 1.2 s, enough for a
// bar.
bool worthABar(double fraction, double elapsed) { return fraction > 0 && elapsed / fraction >= kLongRunSeconds; }

void RateEstimate::look(double seconds, std::size_t done) {
  if (!first_) {
    first_ = Look{seconds, done};
  }
  last_ = Look{seconds, done};
}

std::optional<double> RateEstimate::secondsLeft(std::size_t total) const {
  if (!first_ || !(last_->seconds > first_->seconds) || last_->done <= first_->done) {
    return std::nullopt;
  }
  const double perPoint = (last_->seconds - first_->seconds) / static_cast<double>(last_->done - first_->done);
  // An unsigned difference would wrap if more than `total` were done, so that case gives zero.
  const std::size_t left = total > last_->done ? total - last_->done : 0;
  return perPoint * static_cast<double>(left);
}

}  // namespace quorvel::profile
