#include "engine/blocked_cholesky.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <variant>
#include <vector>

#include "engine/electric_field.h"
#include "engine/symmetric_solve.h"

// The blocked Cholesky factorisation and the in-place solve of the charges:
// the factor gives back the matrix, the upper triangle is left as it was, a
// matrix that is not positive definite is refused by the factorisation and
// solved by LU, and a large section's charges agree with Gaussian
// elimination.

namespace quorvel {
namespace {

// A symmetric positive definite matrix of order n, column by column: a
// random one times its transpose, plus n on the diagonal.
std::vector<double> positiveDefinite(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::vector<double> m(n * n);
  for (double& v : m) {
    v = value(random);
  }
  std::vector<double> a(n * n);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = i == j ? static_cast<double>(n) : 0;
      for (std::size_t k = 0; k < n; ++k) {
        sum += m[i + k * n] * m[j + k * n];
      }
      a[i + j * n] = sum;
    }
  }
  return a;
}

// The largest entry of |A x - b| over the largest of |b|, column by column.
double residual(const std::vector<double>& a, std::size_t n, const std::vector<double>& x,
                const std::vector<double>& b) {
  double worst = 0;
  double largest = 0;
  for (std::size_t first = 0; first < b.size(); first += n) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0;
      for (std::size_t j = 0; j < n; ++j) {
        sum += a[i + j * n] * x[first + j];
      }
      worst = std::max(worst, std::fabs(sum - b[first + i]));
      largest = std::max(largest, std::fabs(b[first + i]));
    }
  }
  return worst / largest;
}

std::vector<double> rightHandSides(std::size_t n) {
  std::vector<double> b(2 * n);
  for (std::size_t i = 0; i < b.size(); ++i) {
    b[i] = std::sin(static_cast<double>(i) + 0.5);
  }
  return b;
}

class BlockedCholesky : public testing::TestWithParam<std::size_t> {};

// Orders of one panel, of a panel and a row, of several panels with
// partial tiles at their ends.
INSTANTIATE_TEST_SUITE_P(Orders, BlockedCholesky, testing::Values(1, 5, 128, 129, 300, 517));

TEST_P(BlockedCholesky, FactorGivesBackTheMatrixAndLeavesTheUpperTriangle) {
  const std::size_t n = GetParam();
  const std::vector<double> a = positiveDefinite(n, static_cast<unsigned>(n));
  std::vector<double> factor = a;
  ASSERT_TRUE(factoriseCholeskyInPlace(factor, n));
  double worst = 0;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = j; i < n; ++i) {
      double sum = 0;
      for (std::size_t k = 0; k <= j; ++k) {
        sum += factor[i + k * n] * factor[j + k * n];
      }
      worst = std::max(worst, std::fabs(sum - a[i + j * n]) / a[j + j * n]);
    }
    for (std::size_t i = 0; i < j; ++i) {
      ASSERT_EQ(factor[i + j * n], a[i + j * n]) << "upper entry " << i << ", " << j;
    }
  }
  EXPECT_LT(worst, 1e-13);
}

TEST_P(BlockedCholesky, SolvesTheSystem) {
  const std::size_t n = GetParam();
  const std::vector<double> a = positiveDefinite(n, static_cast<unsigned>(n) + 1);
  const std::vector<double> b = rightHandSides(n);
  std::vector<double> factor = a;
  ASSERT_TRUE(factoriseCholeskyInPlace(factor, n));
  std::vector<double> x = b;
  solveWithCholesky(factor, n, x);
  EXPECT_LT(residual(a, n, x, b), 1e-13);
}

TEST_P(BlockedCholesky, RefusesAMatrixThatIsNotPositiveDefinite) {
  const std::size_t n = GetParam();
  std::vector<double> a = positiveDefinite(n, 7);
  // The last pivot below zero: the whole matrix but its last entry factorises.
  a[n * n - 1] = -1;
  EXPECT_FALSE(factoriseCholeskyInPlace(a, n));
}

// Below and above the order from which the blocked factorisation is used.
class SymmetricSolve : public testing::TestWithParam<std::size_t> {};
INSTANTIATE_TEST_SUITE_P(Orders, SymmetricSolve, testing::Values(40, 600));

TEST_P(SymmetricSolve, SolvesAPositiveDefiniteSystemInPlace) {
  const std::size_t n = GetParam();
  const std::vector<double> a = positiveDefinite(n, 3);
  const std::vector<double> b = rightHandSides(n);
  std::vector<double> matrix = a;
  std::vector<double> x = b;
  ASSERT_TRUE(solveSymmetricInPlace(matrix, n, x));
  EXPECT_LT(residual(a, n, x, b), 1e-13);
}

TEST_P(SymmetricSolve, SolvesAnIndefiniteSystemByLu) {
  const std::size_t n = GetParam();
  std::vector<double> a = positiveDefinite(n, 4);
  // One diagonal entry far below zero: symmetric, not positive definite.
  a[(n - 2) * n + n - 2] = -3.0 * static_cast<double>(n) * static_cast<double>(n);
  const std::vector<double> b = rightHandSides(n);
  std::vector<double> matrix = a;
  std::vector<double> x = b;
  ASSERT_TRUE(solveSymmetricInPlace(matrix, n, x));
  EXPECT_LT(residual(a, n, x, b), 1e-12);
}

TEST(SymmetricSolve, RefusesASingularSystem) {
  constexpr std::size_t kOrder = 600;
  std::vector<double> a = positiveDefinite(kOrder, 5);
  // Two equal rows and columns.
  for (std::size_t i = 0; i < kOrder; ++i) {
    a[i + (kOrder - 1) * kOrder] = a[i + (kOrder - 2) * kOrder];
  }
  for (std::size_t j = 0; j < kOrder; ++j) {
    a[kOrder - 1 + j * kOrder] = a[kOrder - 2 + j * kOrder];
  }
  std::vector<double> x = rightHandSides(kOrder);
  EXPECT_FALSE(solveSymmetricInPlace(a, kOrder, x));
}

// A section of 520 conductors on a lattice, large enough for the blocked
// factorisation: its charges by Cholesky agree with Gaussian elimination's
// in complex arithmetic.
TEST(LargeSectionCharges, AgreeWithGaussianElimination) {
  std::vector<ElectricConductor> conductors;
  constexpr int kCount = 520;
  constexpr int kColumns = 26;
  for (int i = 0; i < kCount; ++i) {
    conductors.push_back({i + 1, -30 + 60.0 * (i % kColumns) / kColumns, 8 + 40.0 * (i / kColumns) / kColumns,
                          (i % 3) * 120.0, i % 5 == 0 ? 0.0 : 230.0, 0.02, i % 3 == 0 ? 2 : 1, 0.1});
  }
  auto cholesky = PreparedElectricPole::prepare(conductors, ChargeSolver::Cholesky);
  auto elimination = PreparedElectricPole::prepare(conductors, ChargeSolver::Elimination);
  ASSERT_TRUE(std::holds_alternative<PreparedElectricPole>(cholesky));
  ASSERT_TRUE(std::holds_alternative<PreparedElectricPole>(elimination));
  const auto fast = std::get<PreparedElectricPole>(cholesky).charges();
  const auto plain = std::get<PreparedElectricPole>(elimination).charges();
  ASSERT_EQ(fast.size(), plain.size());
  double largest = 0;
  for (const LineCharge& q : plain) {
    largest = std::max(largest, std::abs(q.coulombsPerM));
  }
  for (std::size_t i = 0; i < fast.size(); ++i) {
    EXPECT_LT(std::abs(fast[i].coulombsPerM - plain[i].coulombsPerM), 1e-12 * largest) << i;
  }
}

}  // namespace
}  // namespace quorvel
