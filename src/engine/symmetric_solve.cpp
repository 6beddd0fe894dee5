#include "engine/symmetric_solve.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>
#include <vector>

#include "engine/blocked_cholesky.h"

namespace quorvel {

namespace {

// Below this order Eigen's factorisation, as the charges have always been
// solved, so that every figure of an ordinary section keeps its last
// digit; from it the blocked factorisation of blocked_cholesky, several
// times faster on a large system, whose sums run in another order (the
// charges agree to about 1e-13 relative).
constexpr std::size_t kBlockedFrom = 512;

using MatrixMap = Eigen::Map<Eigen::MatrixXd>;

// Factorises and solves by Cholesky; false where P is not positive
// definite, its lower triangle then partly overwritten.
bool solvedByCholesky(std::span<double> matrix, std::size_t n, std::span<double> rhs) {
  MatrixMap p(matrix.data(), static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  MatrixMap x(rhs.data(), static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(rhs.size() / n));
  if (n < kBlockedFrom) {
    const Eigen::LLT<Eigen::Ref<Eigen::MatrixXd>> cholesky(p);
    if (cholesky.info() != Eigen::Success) {
      return false;
    }
    cholesky.solveInPlace(x);
    return true;
  }
  if (!factoriseCholeskyInPlace(matrix, n)) {
    return false;
  }
  solveWithCholesky(matrix, n, rhs);
  return true;
}

}  // namespace

bool solveSymmetricInPlace(std::span<double> matrix, std::size_t n, std::span<double> rhs) {
  if (n == 0) {
    return true;
  }
  // Both factorisations leave the strict upper triangle as it was: with
  // the diagonal kept aside, P can be put back for LU should Cholesky fail.
  std::vector<double> diagonal(n);
  for (std::size_t i = 0; i < n; ++i) {
    diagonal[i] = matrix[i * n + i];
  }
  MatrixMap x(rhs.data(), static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(rhs.size() / n));
  if (!solvedByCholesky(matrix, n, rhs)) {
    MatrixMap p(matrix.data(), static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
    for (Eigen::Index j = 0; j < p.cols(); ++j) {
      p(j, j) = diagonal[static_cast<std::size_t>(j)];
      for (Eigen::Index i = j + 1; i < p.rows(); ++i) {
        p(i, j) = p(j, i);
      }
    }
    const Eigen::PartialPivLU<Eigen::Ref<Eigen::MatrixXd>> lu(p);
    const Eigen::MatrixXd solved = lu.solve(x);
    x = solved;
  }
  return x.allFinite();
}

}  // namespace quorvel
