#pragma once

namespace quorvel {

// The neutral's history: the last three samples of the distribution sum and
// the last crest found in them. Zero at start-up; every solve starts from
// the history the one before it left.
struct NeutralHistory {
  float neutralPrev2 = 0;      // the oldest sample
  float neutralPrev1 = 0;      // the middle sample
  float neutralCurr = 0;       // the newest sample
  float neutralPeakAmps = 0;   // the last strict maximum found
  float neutralPeakAngle = 0;  // the angle it was sampled at, degrees
};

}  // namespace quorvel
