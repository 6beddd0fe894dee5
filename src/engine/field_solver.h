#pragma once

#include <array>
#include <cstddef>

#include "engine/degree_sines.h"
#include "engine/field_steps.h"
#include "engine/prepared_pole.h"
#include "model/line_model.h"
#include "model/neutral_history.h"

// The field of the pole at the observation point, summed as vectors over one
// AC cycle. A function of the conductor table, the point and the neutral's
// history; the solver itself only keeps the sines of whole degrees, which
// change no result.

namespace quorvel {

class FieldSolver {
 public:
  FieldSolver();

  // Runs the neutral tracking over the cycle -2..359 from `history` and
  // works out everything of the solve that does not depend on the point.
  [[nodiscard]] PreparedPole preparePole(const ConductorTable& table, const NeutralHistory& history);

  // One solve: the twelve steps at the point, the crest and the new history.
  [[nodiscard]] FieldSolution computeFieldTable(const ConductorTable& table, ObservationPoint point,
                                                const NeutralHistory& history);

 private:
  // The angles -2..359 of the cycle.
  static constexpr std::size_t kCycleAngles = 362;

  // The distribution sum at each angle of the cycle.
  [[nodiscard]] std::array<float, kCycleAngles> distributionSums(const ConductorTable& table);
  // The neutral tracking over the cycle from `history`: the return current
  // at each step, and the history after the cycle.
  [[nodiscard]] NeutralHistory trackNeutral(const ConductorTable& table, const NeutralHistory& history,
                                            std::array<ReturnCurrents, kFieldSteps>& returnCurrents);
  class PoleSources;
  // The terms of one step, in slot order, with the sources they are met with.
  void addStepTerms(const ConductorTable& table, std::size_t step, PoleSources& sources, PreparedPole& pole);

  DegreeSines neutralSines_;  // sin((theta + phase) x degToRad)
  DegreeSines phaseSines_;    // sin(phaseRad), phaseRad = (theta + phase) / 57.29578 as a single
};

}  // namespace quorvel
