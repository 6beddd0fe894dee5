#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The charges of straight pieces of conductors above a conducting ground,
// from their real symmetric potential coefficients: dense and direct, or
// by preconditioned conjugate gradients without the matrix. Lengths in
// meters; coefficients over 1 / (4 pi eps0).

namespace quorvel {

// A finite piece as the coefficients see it.
struct ChargePiece {
  double startX = 0;
  double startY = 0;
  double startZ = 0;
  double ux = 0;  // the unit vector from start to end
  double uy = 0;
  double uz = 0;
  double lengthM = 0;
  double middleX = 0;
  double middleY = 0;
  double middleZ = 0;
  double radiusSq = 0;  // the square of its conductor's (equivalent) radius
  std::size_t conductor = 0;
};

// The potential, less its image's, of piece `j` per unit charge per meter,
// averaged over piece `i` (taken at its middle): on its own conductor at the
// surface, on another's at the axis.
[[nodiscard]] double pieceOnPiece(const ChargePiece& i, const ChargePiece& j);

// The symmetric coefficient of i and j: half of L_i times j's potential on
// i and of L_j times i's potential on j, exactly; on one conductor taken
// further to Galerkin's mean of j's potential over i times L_i.
[[nodiscard]] double exactCoefficient(const ChargePiece& i, const ChargePiece& j);

// For a piece of length `lengthM` on the line of a straight charge going on
// to infinity from `gapM` beyond the piece's nearer end, both of one
// conductor of radius `radiusM`: the mean over the piece of that charge's
// potential times its length, less the same taken at the piece's middle,
// per unit charge per meter (as exactCoefficient adds for two pieces).
[[nodiscard]] double semiInfiniteCorrection(double gapM, double lengthM, double radiusM);

// Solves S q = b for the two right-hand sides in `rhs` (n each, the real
// then the imaginary parts), overwritten by q. False where S has no single
// solution.
[[nodiscard]] bool solveChargesDense(std::span<const ChargePiece> pieces, std::span<double> rhs);

struct IterativeSettings {
  unsigned threads = 1;
  double relativeResidual = 1e-12;
  std::size_t mostIterations = 2000;
  std::size_t blockSize = 64;
};

// The same by conjugate gradients without the matrix: each product sums
// the pairs farther apart than twenty times the longer piece by their
// multipole series to its second order, and adds the nearer pairs' exact
// coefficients (less that series), kept from the start; the dense inverse
// of each block of `blockSize` neighbouring pieces is the preconditioner.
// False where it did not settle.
[[nodiscard]] bool solveChargesIteratively(std::span<const ChargePiece> pieces, std::span<double> rhs,
                                           const IterativeSettings& settings);

}  // namespace quorvel
