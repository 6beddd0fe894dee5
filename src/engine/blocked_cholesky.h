#pragma once

#include <cstddef>
#include <span>

// A Cholesky factorisation of a large symmetric positive definite matrix,
// in place and blocked for the caches: the matrix is taken a panel of
// columns at a time (the panel's diagonal block factorised, the rows below
// it solved against that block, the rest of the matrix updated by the
// panel's product with itself), and the update, where nearly all the work
// is, runs in tiles whose operands stay in the first and second level
// caches. The sums of each entry run in a fixed order, so the factor is the
// same on every run and thread.
//
// Matrices are held column by column (n x n, entry (i, j) at i + j n).

namespace quorvel {

// Factorises A = L L^T in place: L overwrites the lower triangle (the
// diagonal included) and the strict upper triangle keeps A's entries.
// Returns false when a pivot is not above zero (A not positive definite, or
// not finite): the lower triangle is then partly overwritten.
[[nodiscard]] bool factoriseCholeskyInPlace(std::span<double> matrix, std::size_t n);

// Solves L L^T X = B in place, L the lower triangle of `factor`: `rhs`
// holds the columns of B, n each, and is overwritten by X.
void solveWithCholesky(std::span<const double> factor, std::size_t n, std::span<double> rhs);

}  // namespace quorvel
