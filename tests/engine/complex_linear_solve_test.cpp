#include "engine/complex_linear_solve.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace quorvel {
namespace {

using C = std::complex<double>;

// A system whose first pivot is zero, so that the rows must be swapped, with
// the solution (1 + 2i, -1, 0.5i) known in advance.
TEST(ComplexLinearSolve, SwapsRowsPastAZeroPivot) {
  std::vector<C> a{
      C(0, 0), C(2, 1),  C(1, 0),   //
      C(3, 0), C(1, -1), C(0, 2),   //
      C(1, 1), C(0, 0),  C(4, -2),  //
  };
  const std::vector<C> x{C(1, 2), C(-1, 0), C(0, 0.5)};
  std::vector<C> b(3);
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      b[row] += a[row * 3 + column] * x[column];
    }
  }
  ASSERT_TRUE(solveComplexLinear(a, b));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_LT(std::abs(b[i] - x[i]), 1E-14) << "x" << i;
  }
}

TEST(ComplexLinearSolve, RefusesASingularSystem) {
  std::vector<C> a{C(1, 1), C(2, 2), C(2, 2), C(4, 4)};
  std::vector<C> b{C(1, 0), C(2, 0)};
  EXPECT_FALSE(solveComplexLinear(a, b));
}

TEST(ComplexLinearSolve, RefusesAMatrixOfTheWrongSize) {
  std::vector<C> a{C(1, 0), C(0, 0), C(0, 0)};
  std::vector<C> b{C(1, 0), C(2, 0)};
  EXPECT_FALSE(solveComplexLinear(a, b));
}

}  // namespace
}  // namespace quorvel
