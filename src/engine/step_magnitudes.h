#pragma once

#include <optional>

#include "engine/field_solver.h"

namespace quorvel {

// Fills emf(k) and the running sumSq of a solved table exactly as the
// report does, step by step, and returns the mean field sqrt(sumSq / 12) in
// mG; nothing when a magnitude, the sum of squares or the mean is beyond the
// single range. The report prints this mean; the profile program reports it
// as the resultant.
[[nodiscard]] std::optional<float> fillMagnitudes(FieldStepTable& steps);

}  // namespace quorvel
