#pragma once

#include <array>

#include "model/precision.h"

namespace quorvel {

// The sine of an angle in degrees, turned into radians by one fixed rule.
// sinl costs about a quarter of a microsecond and a solve needs over a
// thousand of them, nearly all at the same whole-degree angles every time,
// so the sines of whole degrees in a range are kept once computed. A kept
// value is exactly what sinl returned for that very argument: keeping them
// changes no result.
class DegreeSines {
 public:
  // The radians of `degrees` by the rule, with the rule's factor.
  using ToRadians = Extended (*)(Extended degrees, float factor);

  explicit DegreeSines(ToRadians toRadians) : toRadians_(toRadians) {}

  // The sine of theta + phase degrees, the sum taken in extended precision.
  [[nodiscard]] Extended sine(float theta, float phase, float factor);

  // When phase is a whole number of degrees 0..359: the sines of theta +
  // phase for the whole cycle theta = -2..359, in that order, each exactly
  // what sine() gives. Otherwise nothing. Valid until the next call.
  [[nodiscard]] const Extended* cycle(float phase, float factor);

 private:
  // Cycle angles -2..359 plus whole-degree phases 0..359.
  static constexpr int kLowestTheta = -2;
  static constexpr int kHighestTheta = 359;
  static constexpr int kHighestPhase = 359;
  static constexpr int kCycleLength = kHighestTheta - kLowestTheta + 1;
  static constexpr std::size_t kCount = kHighestTheta + kHighestPhase - kLowestTheta + 1;

  void keepFactor(float factor);

  ToRadians toRadians_;
  float factor_ = 0;  // the factor the kept values were computed with
  std::array<Extended, kCount> values_{};
  std::array<bool, kCount> known_{};
};

}  // namespace quorvel
