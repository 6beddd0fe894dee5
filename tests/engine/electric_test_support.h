#pragma once

#include <gtest/gtest.h>

#include <span>
#include <variant>

#include "engine/electric_field.h"

namespace quorvel::testing {

// Prepares the conductors, failing the test when they are refused.
inline PreparedElectricPole preparedOrFail(std::span<const ElectricConductor> conductors) {
  ElectricPreparation prepared = PreparedElectricPole::prepare(conductors);
  if (const auto* problem = std::get_if<ElectricPoleProblem>(&prepared)) {
    ADD_FAILURE() << "refused: " << describeElectricPoleProblem(*problem);
    return std::get<PreparedElectricPole>(PreparedElectricPole::prepare({}));
  }
  return std::get<PreparedElectricPole>(std::move(prepared));
}

// The field at the point, failing the test when there is none.
inline ElectricField fieldOrFail(const PreparedElectricPole& pole, double x, double y) {
  const ElectricPointField result = pole.at(x, y);
  if (const auto* field = std::get_if<ElectricField>(&result)) {
    return *field;
  }
  ADD_FAILURE() << "no field at (" << x << ", " << y << ")";
  return {};
}

}  // namespace quorvel::testing
