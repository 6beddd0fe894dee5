#include "engine/complex_linear_solve.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace quorvel {

namespace {

bool isFinite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// The n-by-n matrix, row after row, addressed by row and column.
class SquareMatrix {
 public:
  SquareMatrix(std::span<std::complex<double>> cells, std::size_t n) : cells_(cells), n_(n) {}
  [[nodiscard]] std::complex<double>& at(std::size_t row, std::size_t column) const {
    return cells_[row * n_ + column];
  }
  [[nodiscard]] std::size_t size() const { return n_; }

 private:
  std::span<std::complex<double>> cells_;
  std::size_t n_;
};

// Partial pivoting: the row from `k` down with the largest entry in column
// `k`, swapped into row `k` with its right-hand side. False when that entry
// is zero or not finite.
bool bringLargestPivotUp(const SquareMatrix& matrix, std::span<std::complex<double>> rhs, std::size_t k) {
  const std::size_t n = matrix.size();
  std::size_t pivotRow = k;
  double pivotSize = std::abs(matrix.at(k, k));
  for (std::size_t row = k + 1; row < n; ++row) {
    const double size = std::abs(matrix.at(row, k));
    if (size > pivotSize) {
      pivotRow = row;
      pivotSize = size;
    }
  }
  if (!(pivotSize > 0) || !std::isfinite(pivotSize)) {
    return false;
  }
  if (pivotRow != k) {
    for (std::size_t column = k; column < n; ++column) {
      std::swap(matrix.at(k, column), matrix.at(pivotRow, column));
    }
    std::swap(rhs[k], rhs[pivotRow]);
  }
  return true;
}

// Clears column `k` below the pivot, row by row.
void eliminateBelowPivot(const SquareMatrix& matrix, std::span<std::complex<double>> rhs, std::size_t k) {
  const std::size_t n = matrix.size();
  const std::complex<double> pivot = matrix.at(k, k);
  for (std::size_t row = k + 1; row < n; ++row) {
    const std::complex<double> factor = matrix.at(row, k) / pivot;
    if (factor == 0.0) {
      continue;
    }
    for (std::size_t column = k + 1; column < n; ++column) {
      matrix.at(row, column) -= factor * matrix.at(k, column);
    }
    matrix.at(row, k) = 0;
    rhs[row] -= factor * rhs[k];
  }
}

// Solves the upper triangle in place of `rhs`; false on a value not finite.
bool backSubstitute(const SquareMatrix& matrix, std::span<std::complex<double>> rhs) {
  for (std::size_t k = matrix.size(); k-- > 0;) {
    std::complex<double> sum = rhs[k];
    for (std::size_t column = k + 1; column < matrix.size(); ++column) {
      sum -= matrix.at(k, column) * rhs[column];
    }
    rhs[k] = sum / matrix.at(k, k);
    if (!isFinite(rhs[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool solveComplexLinear(std::span<std::complex<double>> matrix, std::span<std::complex<double>> rhs) {
  const std::size_t n = rhs.size();
  if (matrix.size() != n * n) {
    return false;
  }
  const SquareMatrix square(matrix, n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!bringLargestPivotUp(square, rhs, k)) {
      return false;
    }
    eliminateBelowPivot(square, rhs, k);
  }
  return backSubstitute(square, rhs);
}

}  // namespace quorvel
