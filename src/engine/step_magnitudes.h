#pragma once

#include <array>
#include <optional>

#include "engine/field_steps.h"

// What the report and the profile program derive from the twelve steps.

namespace quorvel {

// The steps with step 0 kept off 0 / 0 in its dipole angle: an X sum of
// exactly 0 at step 0 makes both of its components 1E-08. No other step is
// guarded. The report shows these steps, and both the report and the
// profile program take the magnitudes from them.
[[nodiscard]] FieldStepTable withStepZeroGuard(FieldStepTable steps);

struct StepMagnitudes {
  std::array<float, kFieldSteps> emf{};  // sqrt(x^2 + y^2) at each step, mG
  float sumSq = 0;                       // the running sum of emf squared
  // The mean field sqrt(sumSq / 12) in mG; nothing when a magnitude, the sum
  // of squares or the mean is beyond the single range.
  std::optional<float> meanEmf;
};

// The magnitudes, step by step, and their mean, as the report prints them;
// the profile program reports the mean as the resultant.
[[nodiscard]] StepMagnitudes stepMagnitudes(const FieldStepTable& steps);

}  // namespace quorvel
