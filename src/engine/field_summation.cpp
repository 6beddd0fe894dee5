#include <cmath>

#include "engine/field_solver.h"
#include "model/precision.h"

// Each conductor is a long straight current: 2 x current / distance is its
// field in milligauss, split here into the components along dx and dy. The
// twelve steps of the table are the cycle angles 0, 30, ..., 330.

namespace quorvel {

namespace {

constexpr float kFirstAngle = -2;  // two angles early, to fill the neutral history
constexpr float kLastAngle = 359;
constexpr int kStepDegrees = 30;
constexpr float kDegreesPerRadian = 57.29578F;
constexpr int kLastPhasedSlot = 9;  // slots 10 and 11 carry instantaneous currents
constexpr float kStepZeroGuard = 1E-08F;

}  // namespace

FieldSolver::FieldSolver(LineModel& line)
    : line_(line),
      neutralSines_([](Extended degrees, float degToRad) { return degrees * ext(degToRad); }),
      phaseSines_(
          [](Extended degrees, float degreesPerRadian) { return ext(toSingle(degrees / ext(degreesPerRadian))); }) {}

void FieldSolver::computeFieldTable() {
  steps_ = FieldStepTable{};  // xVec, yVec, emf and sumSq all zero
  nearest_ = NearestConductor{};
  beyondRange_ = false;

  for (theta = kFirstAngle; theta <= kLastAngle; theta = toSingle(ext(theta) + 1)) {
    neutralStep();
    if (theta < 0) {
      continue;
    }
    // theta / 30 equals its floor exactly when 30 divides the whole number
    // theta; the quotient is then the step number itself.
    const int wholeTheta = static_cast<int>(theta);
    if (wholeTheta % kStepDegrees != 0) {
      continue;
    }
    const auto step = static_cast<std::size_t>(wholeTheta / kStepDegrees);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
      addConductor(slot, step);
    }
  }

  copyCrest();

  xStepZeroSum_ = steps_.xVec[0];
  yStepZeroSum_ = steps_.yVec[0];
  // Step 0 is the only one whose dipole angle is kept off 0 / 0.
  if (steps_.xVec[0] == 0) {
    steps_.xVec[0] = kStepZeroGuard;
    steps_.yVec[0] = steps_.xVec[0];
  }
}

void FieldSolver::addConductor(int slot, std::size_t step) {
  const ConductorSlot& c = line_.table[slot];
  // A conductor without current adds nothing wherever it stands, even at
  // the point itself, where its term would be 0 / 0.
  if (c.amps == 0) {
    return;
  }
  // dx and dy stay in extended precision; they are never stored as singles.
  const Extended dy = ext(c.heightM) - ext(line_.pointY);
  const Extended dx = ext(line_.pointX) + ext(c.armM);
  const float distSq = toSingle(dy * dy + dx * dx);

  if (nearest_.slot == 0 || distSq < nearest_.distSq) {
    nearest_ = {slot, distSq, dx == 0 && dy == 0};
  }
  if (distSq == 0) {
    beyondRange_ = true;
    return;
  }

  const float yCoef = toSingle(dy * 2 * ext(c.amps) / ext(distSq));
  const float xCoef = toSingle(dx * 2 * ext(c.amps) / ext(distSq));
  float instFactor = line_.peakFactor;
  if (slot <= kLastPhasedSlot) {
    // sin(phaseRad) x peakFactor, phaseRad = (theta + phase) / 57.29578 stored as a single.
    instFactor = toSingle(phaseSines_.sine(theta, c.phaseDeg, kDegreesPerRadian) * ext(line_.peakFactor));
  }
  if (!std::isfinite(xCoef) || !std::isfinite(yCoef)) {
    beyondRange_ = true;
    return;
  }

  float& x = steps_.xVec[step];
  float& y = steps_.yVec[step];
  x = toSingle(ext(x) + ext(xCoef) * ext(instFactor));
  y = toSingle(ext(y) + ext(yCoef) * ext(instFactor));
  if (!std::isfinite(x) || !std::isfinite(y)) {
    beyondRange_ = true;
  }
}

void FieldSolver::copyCrest() {
  ConductorTable& table = line_.table;
  table[kNeutralSlot].phaseDeg = neutral_.neutralPeakAngle;
  table[kUndergroundSlot].phaseDeg = neutral_.neutralPeakAngle;
  setReturnCurrent(neutral_.neutralPeakAmps);
}

}  // namespace quorvel
