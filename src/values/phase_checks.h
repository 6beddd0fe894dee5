#pragma once

// The checks a group of three phases must pass before the phase dialogue
// lets it go. Both work on the stored single-precision phases, in degrees.

namespace quorvel {

// True when the three phases, sorted, are m - 120, m and m + 120 for some m:
// one of them lies exactly 120 degrees from each of the other two, which
// differ. The differences are taken in extended precision and compared with
// 120 exactly, with no tolerance and no reduction modulo 360.
[[nodiscard]] bool isBalancedTriple(float p, float q, float r);

// True when at least two of the three phases are 0.
[[nodiscard]] bool hasTwoZeroPhases(float p, float q, float r);

}  // namespace quorvel
