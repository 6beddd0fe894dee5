#pragma once

#include <cstddef>
#include <vector>

// A rectangular grid of values over the cross-section of a line, as the
// pictures draw it. The x coordinates run across the line and the y
// coordinates up from the ground, both in meters and both strictly
// increasing. The values are stored row by row: row j holds the points at
// height ys[j], from the lowest x to the highest, so the value at (xs[i],
// ys[j]) is values[j * xs.size() + i]. A value may be NaN where a point was
// not solved; the pictures treat it as lower than every level.

namespace quorvel::pictures {

class ValueGrid {
 public:
  ValueGrid() = default;
  // Every value starts as zero. Throws std::invalid_argument when the
  // coordinates are not strictly increasing.
  ValueGrid(std::vector<double> xs, std::vector<double> ys);

  [[nodiscard]] std::size_t columns() const { return xs_.size(); }
  [[nodiscard]] std::size_t rows() const { return ys_.size(); }
  [[nodiscard]] const std::vector<double>& xs() const { return xs_; }
  [[nodiscard]] const std::vector<double>& ys() const { return ys_; }
  [[nodiscard]] const std::vector<double>& values() const { return values_; }

  [[nodiscard]] double at(std::size_t column, std::size_t row) const { return values_[row * xs_.size() + column]; }
  double& at(std::size_t column, std::size_t row) { return values_[row * xs_.size() + column]; }

 private:
  std::vector<double> xs_;
  std::vector<double> ys_;
  std::vector<double> values_;
};

// Evenly spaced coordinates from first to last (both included when the step
// divides the span), for building grids in code and tests.
[[nodiscard]] std::vector<double> evenlySpaced(double first, double last, double step);

// The lowest and highest finite positive values of a grid (the log scale's
// span); both zero when there is none.
struct ValueSpan {
  double low = 0;
  double high = 0;
};
[[nodiscard]] ValueSpan positiveSpan(const std::vector<double>& values);

}  // namespace quorvel::pictures
