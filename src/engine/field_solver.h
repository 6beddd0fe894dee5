#pragma once

#include <array>

#include "engine/degree_sines.h"
#include "model/line_model.h"

// The field of the pole at the observation point, summed as vectors over one
// AC cycle. The computation reads the line model and never prints.

namespace quorvel {

inline constexpr int kFieldSteps = 12;  // the 30-degree steps 0, 30, ..., 330

// The field at each 30-degree step, in milligauss.
struct FieldStepTable {
  std::array<float, kFieldSteps> xVec{};
  std::array<float, kFieldSteps> yVec{};
  std::array<float, kFieldSteps> emf{};
  float sumSq = 0;  // running sum of emf squared, filled by the report
};

// The history of the distribution sum and its last crest. Zero at start-up
// and kept from one solve to the next.
struct NeutralState {
  float neutralSum = 0;
  float neutralPrev2 = 0;
  float neutralPrev1 = 0;
  float neutralCurr = 0;
  float neutralPeakAmps = 0;
  float neutralPeakAngle = 0;
};

// The conductor nearest to the point among those that carried current in
// the last solve: the one to name when the field there cannot be shown.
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

class FieldSolver {
 public:
  explicit FieldSolver(LineModel& line);

  // Sets the instantaneous neutral (and underground) current for theta and
  // follows the crest of the distribution sum.
  void neutralStep();
  // Fills the step table for pointX and pointY, then writes the neutral's
  // crest into slots 10 and 11.
  void computeFieldTable();

  [[nodiscard]] FieldStepTable& steps() { return steps_; }
  [[nodiscard]] const FieldStepTable& steps() const { return steps_; }
  [[nodiscard]] const NeutralState& neutral() const { return neutral_; }
  [[nodiscard]] const NearestConductor& nearest() const { return nearest_; }
  // True when the last solve met a conductor with current at distance zero,
  // or a term or sum too large for a single: the table is then not shown.
  [[nodiscard]] bool beyondRange() const { return beyondRange_; }

  // Step 0 of the last solve as summed, before the guard against a zero X
  // component replaced it.
  [[nodiscard]] float xStepZeroSum() const { return xStepZeroSum_; }
  [[nodiscard]] float yStepZeroSum() const { return yStepZeroSum_; }
  // Back to the start-up state of the neutral history and crest, so that the
  // next solve runs as the first one of a run does.
  void resetNeutral() { neutral_ = NeutralState{}; }

  // The cycle angle in whole degrees, as the loop sets it.
  float theta = 0;

 private:
  void addConductor(int slot, std::size_t step);
  void copyCrest();
  // Puts the return current on the neutral, or, when the underground cable
  // has an arm, half of it on each of the two.
  void setReturnCurrent(float amps);

  LineModel& line_;
  FieldStepTable steps_;
  NeutralState neutral_;
  NearestConductor nearest_;
  bool beyondRange_ = false;
  float xStepZeroSum_ = 0;
  float yStepZeroSum_ = 0;
  DegreeSines neutralSines_;  // sin((theta + phase) x degToRad)
  DegreeSines phaseSines_;    // sin(phaseRad), phaseRad = (theta + phase) / 57.29578 as a single
};

}  // namespace quorvel
