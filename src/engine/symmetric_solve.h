#pragma once

#include <cstddef>
#include <span>

// The one-off solve of a section's charges from its potential
// coefficients, in the memory of the coefficients themselves.

namespace quorvel {

// Solves P X = B for the symmetric n x n matrix P in `matrix` (whole; the
// same column by column as row by row) and the columns of B in `rhs`, n
// each: by a Cholesky factorisation, or by LU with partial pivoting where
// P is not positive definite. Both are done in place: `matrix` is
// overwritten by the factor, `rhs` by X; no copy of P is made. Returns
// false when X is not finite (P has no single solution).
[[nodiscard]] bool solveSymmetricInPlace(std::span<double> matrix, std::size_t n, std::span<double> rhs);

}  // namespace quorvel
