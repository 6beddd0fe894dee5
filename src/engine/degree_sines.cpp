#include "engine/degree_sines.h"

#include <cmath>

namespace quorvel {

namespace {

// A whole number of degrees within lowest..highest, found without the slow
// long double rounding calls of the C library.
bool isWholeWithin(float degrees, int lowest, int highest) {
  return degrees >= static_cast<float>(lowest) && degrees <= static_cast<float>(highest) &&
         static_cast<float>(static_cast<int>(degrees)) == degrees;
}

}  // namespace

void DegreeSines::keepFactor(float factor) {
  if (factor != factor_) {
    known_.fill(false);
    factor_ = factor;
  }
}

Extended DegreeSines::sine(float theta, float phase, float factor) {
  keepFactor(factor);
  const Extended degrees = ext(theta) + ext(phase);
  if (!isWholeWithin(theta, kLowestTheta, kHighestTheta) || !isWholeWithin(phase, 0, kHighestPhase)) {
    return sinl(toRadians_(degrees, factor));
  }
  const auto index = static_cast<std::size_t>(static_cast<int>(theta) + static_cast<int>(phase) - kLowestTheta);
  if (!known_[index]) {
    values_[index] = sinl(toRadians_(degrees, factor));
    known_[index] = true;
  }
  return values_[index];
}

const Extended* DegreeSines::cycle(float phase, float factor) {
  if (!isWholeWithin(phase, 0, kHighestPhase)) {
    return nullptr;
  }
  keepFactor(factor);
  // Index of theta -2 at this phase; the cycle follows it.
  const auto first = static_cast<std::size_t>(static_cast<int>(phase));
  for (std::size_t i = first; i < first + kCycleLength; ++i) {
    if (!known_[i]) {
      // theta + phase, a whole number, as sine() sums it.
      const auto degrees = static_cast<Extended>(static_cast<int>(i) + kLowestTheta);
      values_[i] = sinl(toRadians_(degrees, factor));
      known_[i] = true;
    }
  }
  return &values_[first];
}

}  // namespace quorvel
