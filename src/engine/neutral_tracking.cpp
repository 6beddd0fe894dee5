#include "engine/field_solver.h"
#include "model/precision.h"

// The neutral carries the return current of the three distribution phases:
// at every angle, minus their instantaneous sum (RMS scale, no peak factor).
// The sum is followed with a three-sample history to find its crest.

namespace quorvel {

namespace {

constexpr int kFirstDistribution = 7;
constexpr int kLastDistribution = 9;

}  // namespace

void FieldSolver::neutralStep() {
  ConductorTable& table = line_.table;
  NeutralState& n = neutral_;

  // amps x sin((theta + phase) x degToRad), the sine's argument kept in
  // extended precision.
  const auto term = [&](int slot) {
    const ConductorSlot& s = table[slot];
    return ext(s.amps) * neutralSines_.sine(theta, s.phaseDeg, line_.degToRad);
  };
  // Each partial sum is stored, so rounded, before the next term is added.
  n.neutralSum = toSingle(term(kFirstDistribution));
  for (int slot = kFirstDistribution + 1; slot <= kLastDistribution; ++slot) {
    n.neutralSum = toSingle(term(slot) + ext(n.neutralSum));
  }

  n.neutralPrev2 = n.neutralPrev1;
  n.neutralPrev1 = n.neutralCurr;
  n.neutralCurr = n.neutralSum;

  // The guard keeps samples of an earlier solve (theta -2 and -1 sit before
  // a full history) out of the test; the last strict maximum wins.
  if (theta > -1 && n.neutralPrev1 > n.neutralPrev2 && n.neutralPrev1 > n.neutralCurr) {
    n.neutralPeakAmps = n.neutralPrev1;
    n.neutralPeakAngle = toSingle(ext(theta) - 1);
  }

  setReturnCurrent(-n.neutralSum);
}

void FieldSolver::setReturnCurrent(float amps) {
  ConductorTable& table = line_.table;
  ConductorSlot& neutral = table[kNeutralSlot];
  neutral.amps = amps;
  // An underground cable shares the return current equally.
  if (table[kUndergroundSlot].armM != 0) {
    neutral.amps = toSingle(ext(neutral.amps) / 2);
    table[kUndergroundSlot].amps = neutral.amps;
  }
}

}  // namespace quorvel
