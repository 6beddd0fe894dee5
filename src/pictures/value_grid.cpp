/*
 * Holds field values at the crossings of two coordinate lists, in one array. The constructor
 * checks the coordinates before sizing that array, so a constructed grid has one value per
 * crossing. The free functions prepare coordinates and find the span of values.
 */
#include "pictures/value_grid.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace quorvel::pictures {
namespace {

// The negated comparison also rejects a NaN beside another coordinate; lists of none or one pass.
bool strictlyIncreasing(const std::vector<double>& coordinates) {
  for (std::size_t i = 1; i < coordinates.size(); ++i) {
    if (!(coordinates[i] > coordinates[i - 1])) {
      return false;
    }
  }
  return true;
}

}  // namespace

ValueGrid::ValueGrid(std::vector<double> xs, std::vector<double> ys) : xs_(std::move(xs)), ys_(std::move(ys)) {
  if (!strictlyIncreasing(xs_) || !strictlyIncreasing(ys_)) {
    throw std::invalid_argument("grid coordinates must be strictly increasing");
  }
  values_.assign(xs_.size() * ys_.size(), 0.0);
}

// From 0 to 0.3 by 0.1 the quotient falls just below 3, and the tolerance still yields four
// points.
std::vector<double> evenlySpaced(double first, double last, double step) {
  std::vector<double> coordinates;
  if (!(step > 0) || last < first) {
    return coordinates;
  }
  // Counting steps rather than adding them keeps the last point exact.
  const auto count = static_cast<std::size_t>(std::floor((last - first) / step + 1e-9)) + 1;
  coordinates.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    coordinates.push_back(first + static_cast<double>(i) * step);
  }
  return coordinates;
}

ValueSpan positiveSpan(const std::vector<double>& values) {
  ValueSpan span;
  bool any = false;
  for (double v : values) {
    if (!std::isfinite(v) || v <= 0) {
      continue;
    }
    if (!any || v < span.low) {
      span.low = v;
    }
    if (!any || v > span.high) {
      span.high = v;
    }
    any = true;
  }
  return span;
}

}  // namespace quorvel::pictures
