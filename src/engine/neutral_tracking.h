#pragma once

#include "model/line_model.h"
#include "model/neutral_history.h"
#include "model/precision.h"

// The neutral carries the return current of the three distribution phases:
// at every angle, minus their instantaneous sum (RMS scale, no peak factor).
// The sum is followed with a three-sample history to find its crest.

namespace quorvel {

// One angle of the cycle: the distribution sum at theta becomes the newest
// sample and, from theta 0 on, a strict maximum in the middle sample becomes
// the crest (the last one found wins).
[[nodiscard]] inline NeutralHistory neutralStep(const NeutralHistory& history, float theta, float distributionSum) {
  NeutralHistory n = history;
  n.neutralPrev2 = n.neutralPrev1;
  n.neutralPrev1 = n.neutralCurr;
  n.neutralCurr = distributionSum;
  // The guard keeps samples of an earlier solve (theta -2 and -1 sit before
  // a full history) out of the test.
  if (theta > -1 && n.neutralPrev1 > n.neutralPrev2 && n.neutralPrev1 > n.neutralCurr) {
    n.neutralPeakAmps = n.neutralPrev1;
    n.neutralPeakAngle = toSingle(ext(theta) - 1);
  }
  return n;
}

// The return current as the neutral and the underground cable carry it.
struct ReturnCurrents {
  float neutralAmps = 0;
  float undergroundAmps = 0;
};

// All of `amps` on the neutral, or, when the underground cable has an arm,
// half of it on each. Without an arm the cable keeps the current of its
// slot, which the arm dialogue leaves at zero.
[[nodiscard]] ReturnCurrents shareReturnCurrent(float amps, const ConductorTable& table);

// Writes the crest of the history into the neutral's and the underground
// cable's phase and current, as the home screen shows them after a solve.
void placeCrest(ConductorTable& table, const NeutralHistory& history);

}  // namespace quorvel
