/*
 * Solves a complex linear system by reducing the matrix to upper triangular form, then finding the
 * unknowns from the last row up. Each row change is repeated on rhs, which so turns into the
 * solution in place. A failure can come after both are partly overwritten.
 */
#include "engine/complex_linear_solve.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace quorvel {

namespace {

bool isFinite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace

bool solveComplexLinear(std::span<std::complex<double>> matrix, std::span<std::complex<double>> rhs) {
  const std::size_t n = rhs.size();
  if (matrix.size() != n * n) {
    return false;
  }
  auto at = [&](std::size_t row, std::size_t column) -> std::complex<double>& { return matrix[row * n + column]; };

  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivotRow = k;
    double pivotSize = std::abs(at(k, k));
    for (std::size_t row = k + 1; row < n; ++row) {
      const double size = std::abs(at(row, k));
      if (size > pivotSize) {
        pivotRow = row;
        pivotSize = size;
      }
    }
    // The negated test also catches a NaN pivot, for which every comparison is false.
    if (!(pivotSize > 0) || !std::isfinite(pivotSize)) {
      return false;
    }
    if (pivotRow != k) {
      // Columns left of k are already zero in both rows, so the swap can start at k.
      for (std::size_t column = k; column < n; ++column) {
        std::swap(at(k, column), at(pivotRow, column));
      }
      std::swap(rhs[k], rhs[pivotRow]);
    }
    const std::complex<double> pivot = at(k, k);
    for (std::size_t row = k + 1; row < n; ++row) {
      const std::complex<double> factor = at(row, k) / pivot;
      if (factor == 0.0) {
        continue;
      }
      // Column k is left out because its result is known to be zero and is stored directly below.
      for (std::size_t column = k + 1; column < n; ++column) {
        at(row, column) -= factor * at(k, column);
      }
      at(row, k) = 0;
      rhs[row] -= factor * rhs[k];
    }
  }

  // Back substitution.
  for (std::size_t k = n; k-- > 0;) {
    std::complex<double> sum = rhs[k];
    for (std::size_t column = k + 1; column < n; ++column) {
      // Entries of rhs beyond k already hold solved unknowns, which is why k must run downwards.
      sum -= at(k, column) * rhs[column];
    }
    rhs[k] = sum / at(k, k);
    if (!isFinite(rhs[k])) {
      return false;
    }
  }
  return true;
}

}  // namespace quorvel
