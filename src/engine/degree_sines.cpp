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

Extended DegreeSines::sine(float theta, float phase, float factor) {
  if (factor != factor_) {
    known_.fill(false);
    factor_ = factor;
  }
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

}  // namespace quorvel
