#pragma once

#include <array>

#include "engine/field_steps.h"

namespace quorvel {

// The axes of the ellipse the field vector traces over one cycle, as RMS
// values in mG. Over a cycle the mean square of the field is the sum of
// their squares, so maxMg never exceeds the resultant (the report's mean)
// and equals it when the field keeps one direction.
struct FieldEllipse {
  double maxMg = 0;  // RMS of the major axis
  double minMg = 0;  // RMS of the minor axis
};

// From the twelve steps (0, 30, ..., 330 degrees) of the X and Y sums: the
// fundamental Fourier component of each gives its phasor, and the singular
// values of the 2 x 2 matrix of their cosine and sine parts are the peak
// semi-axes.
[[nodiscard]] FieldEllipse fieldEllipse(const std::array<float, kFieldSteps>& xVec,
                                        const std::array<float, kFieldSteps>& yVec);

}  // namespace quorvel
