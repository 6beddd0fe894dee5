/*
 * Keeps a zero X sum at step 0 from giving 0 / 0 later, and reduces the twelve steps to
 * magnitudes, their sum of squares and a mean.
 */
#include "engine/step_magnitudes.h"

#include <cmath>

#include "model/precision.h"

namespace quorvel {

namespace {

constexpr float kStepZeroGuard = 1E-08F;

}  // namespace

FieldStepTable withStepZeroGuard(FieldStepTable steps) {
  if (steps.xVec[0] == 0) {
    steps.xVec[0] = kStepZeroGuard;
    steps.yVec[0] = steps.xVec[0];
  }
  return steps;
}

StepMagnitudes stepMagnitudes(const FieldStepTable& steps) {
  StepMagnitudes m;
  bool finite = true;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    const Extended x = ext(steps.xVec[k]);
    const Extended y = ext(steps.yVec[k]);
    m.emf[k] = toSingle(sqrtl(x * x + y * y));
    m.sumSq = toSingle(ext(m.emf[k]) * ext(m.emf[k]) + ext(m.sumSq));
    finite = finite && std::isfinite(m.emf[k]);
  }
  const float meanEmf = toSingle(sqrtl(ext(m.sumSq) / 12));
  // Finite magnitudes can still overflow the sum: twelve of 1E19 add up to 1.2E39, so the mean
  // stays empty.
  if (finite && std::isfinite(m.sumSq) && std::isfinite(meanEmf)) {
    m.meanEmf = meanEmf;
  }
  return m;
}

}  // namespace quorvel
