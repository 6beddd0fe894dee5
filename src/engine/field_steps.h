#pragma once

#include <array>

#include "model/neutral_history.h"

// What one solve gives: the field at the twelve steps of the cycle at one
// observation point, and what the report says when it cannot show it.

namespace quorvel {

inline constexpr int kFieldSteps = 12;  // the 30-degree steps 0, 30, ..., 330

// An observation point, in meters, as the coordinate dialogue stores it:
// x from the pole centre, y above ground.
struct ObservationPoint {
  float x = 0;
  float y = 0;
};

// The field at each 30-degree step, in milligauss, as summed.
struct FieldStepTable {
  std::array<float, kFieldSteps> xVec{};
  std::array<float, kFieldSteps> yVec{};
};

// The conductor nearest to the point among those that carried current in
// the solve: the one to name when the field there cannot be shown.
struct NearestConductor {
  int slot = 0;          // 0 when no conductor carried current
  float distSq = 0;      // its squared distance, as the summation stored it
  bool atPoint = false;  // the point lies exactly on it (dx and dy both 0)

  // Whether this conductor's nearness explains a field beyond the single
  // range. At a millimetre or more from every conductor only currents beyond
  // 1E+15 A can take the field there: the currents are then the cause.
  [[nodiscard]] bool explainsOverflow() const {
    constexpr float kCloseDistSq = 1E-06F;
    return slot != 0 && (atPoint || distSq < kCloseDistSq);
  }
};

struct FieldSolution {
  FieldStepTable steps;  // before the step-0 guard
  NearestConductor nearest;
  // True when the solve met a conductor with current at distance zero, or a
  // term or sum too large for a single: the table is then not shown.
  bool beyondRange = false;
  // The history after the cycle; its crest is the neutral's crest.
  NeutralHistory history;
};

}  // namespace quorvel
