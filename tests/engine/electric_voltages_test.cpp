#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <variant>
#include <vector>

#include "engine/electric_field.h"

// The poles of several sets of voltages on the same conductors, from one
// factorisation: each the pole that preparing the conductors at those
// voltages gives, and the field linear in the voltages.

namespace quorvel {
namespace {

// Five conductors of a line: three phases, a twin bundle among them, a
// grounded shield wire and one below the ground, which takes no part.
std::vector<ElectricConductor> line() {
  return {
      {1, -6, 14, 0, 230, 0.028, 2, 0.45}, {2, 0, 16, -120, 230, 0.028, 1, 0}, {3, 6, 14, 120, 230, 0.028, 1, 0},
      {4, 0, 24, 0, 0, 0.0127, 1, 0},      {5, 3, -1.5, 0, 69, 0.05, 1, 0},
  };
}

std::complex<double> toGround(const ElectricConductor& c) {
  return std::polar(c.kvLineToLine / std::numbers::sqrt3, c.phaseDeg * (std::numbers::pi / 180));
}

ElectricField fieldAt(const PreparedElectricPole& pole, double x, double y) {
  const ElectricPointField field = pole.at(x, y);
  EXPECT_TRUE(std::holds_alternative<ElectricField>(field));
  return std::holds_alternative<ElectricField>(field) ? std::get<ElectricField>(field) : ElectricField{};
}

TEST(PolesForVoltages, AreThePolesOfTheVoltagesAndAddUp) {
  const std::vector<ElectricConductor> conductors = line();
  // The conductors' own voltages, then 1 kV on each in turn.
  std::vector<std::vector<std::complex<double>>> sets;
  sets.emplace_back();
  for (const ElectricConductor& c : conductors) {
    sets.front().push_back(toGround(c));
  }
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    sets.emplace_back(conductors.size());
    sets.back()[i] = 1;
  }
  auto prepared = PreparedElectricPole::prepareForVoltages(conductors, sets);
  ASSERT_TRUE((std::holds_alternative<std::vector<PreparedElectricPole>>(prepared)));
  const auto& poles = std::get<std::vector<PreparedElectricPole>>(prepared);
  ASSERT_EQ(poles.size(), sets.size());
  auto own = PreparedElectricPole::prepare(conductors, ChargeSolver::Cholesky);
  ASSERT_TRUE(std::holds_alternative<PreparedElectricPole>(own));
  for (const double x : {-30.0, -4.0, 0.0, 9.0, 40.0}) {
    const ElectricField whole = fieldAt(std::get<PreparedElectricPole>(own), x, 1);
    const ElectricField first = fieldAt(poles.front(), x, 1);
    EXPECT_NEAR(std::abs(first.horizontalKvM - whole.horizontalKvM), 0, 1e-12 * whole.resultantKvM) << x;
    EXPECT_NEAR(std::abs(first.verticalKvM - whole.verticalKvM), 0, 1e-12 * whole.resultantKvM) << x;
    // The sum of the unit poles' fields, each times its voltage.
    std::complex<double> ex;
    std::complex<double> ey;
    for (std::size_t i = 0; i < conductors.size(); ++i) {
      const ElectricField unit = fieldAt(poles[i + 1], x, 1);
      ex += unit.horizontalKvM * sets.front()[i];
      ey += unit.verticalKvM * sets.front()[i];
    }
    EXPECT_NEAR(std::abs(ex - whole.horizontalKvM), 0, 1e-9 * whole.resultantKvM) << x;
    EXPECT_NEAR(std::abs(ey - whole.verticalKvM), 0, 1e-9 * whole.resultantKvM) << x;
  }
  // The conductor below the ground takes no part: 1 kV on it gives nothing.
  EXPECT_EQ(fieldAt(poles.back(), 2, 1).resultantKvM, 0);
}

TEST(PolesForVoltages, RefuseWhatPreparingRefuses) {
  std::vector<ElectricConductor> conductors = line();
  conductors[1].xM = -6.2;  // into the bundle beside it
  conductors[1].heightM = 14;
  const std::vector<std::vector<std::complex<double>>> sets{std::vector<std::complex<double>>(conductors.size())};
  auto prepared = PreparedElectricPole::prepareForVoltages(conductors, sets);
  ASSERT_TRUE(std::holds_alternative<ElectricPoleProblem>(prepared));
  EXPECT_EQ(std::get<ElectricPoleProblem>(prepared).kind, ElectricPoleProblem::Kind::Overlapping);
}

}  // namespace
}  // namespace quorvel
