#pragma once

#include <complex>
#include <span>

// A small dense complex linear solve for the electric field's line charges:
// Gaussian elimination with partial pivoting, in double precision.

namespace quorvel {

// Solves A x = b in place: `matrix` holds A row by row (n x n, n the size of
// `rhs`) and is overwritten by its elimination; `rhs` holds b on entry and x
// on return. At each column the row with the largest pivot magnitude is
// swapped up. Returns false, with both left in an unspecified state, when a
// pivot is zero or a value is not finite (the system has no single solution).
[[nodiscard]] bool solveComplexLinear(std::span<std::complex<double>> matrix, std::span<std::complex<double>> rhs);

}  // namespace quorvel
