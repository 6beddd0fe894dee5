#include "engine/ellipse.h"

#include <cmath>

#include "model/precision.h"

namespace quorvel {

namespace {

// cos(30k degrees), exact at the quarter turns so that no residue of pi/2
// leaks into the sums.
Extended stepCosine(std::size_t k) {
  static const Extended kHalfRootThree = sqrtl(3.0L) / 2;
  static const std::array<Extended, kFieldSteps> kCosines{1,  kHalfRootThree,  0.5L,  0, -0.5L, -kHalfRootThree,
                                                          -1, -kHalfRootThree, -0.5L, 0, 0.5L,  kHalfRootThree};
  return kCosines[k % kFieldSteps];
}

// sin(30k degrees) = cos(30k - 90 degrees).
Extended stepSine(std::size_t k) { return stepCosine(k + kFieldSteps - 3); }

struct Phasor {
  Extended c = 0;  // amplitude of the cosine part
  Extended s = 0;  // amplitude of the sine part
};

Phasor fundamental(const std::array<float, kFieldSteps>& samples) {
  Phasor p;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    p.c += ext(samples[k]) * stepCosine(k);
    p.s += ext(samples[k]) * stepSine(k);
  }
  p.c = p.c * 2 / kFieldSteps;
  p.s = p.s * 2 / kFieldSteps;
  return p;
}

}  // namespace

FieldEllipse fieldEllipse(const std::array<float, kFieldSteps>& xVec, const std::array<float, kFieldSteps>& yVec) {
  // The field is B(t) = M (cos t, sin t) with M = [[x.c, x.s], [y.c, y.s]].
  const Phasor x = fundamental(xVec);
  const Phasor y = fundamental(yVec);
  const Extended sumSquares = x.c * x.c + x.s * x.s + y.c * y.c + y.s * y.s;
  // The difference of the column norms and their inner product: no
  // cancellation of two nearly equal squares when the ellipse is a circle.
  const Extended normDifference = (x.c * x.c + y.c * y.c) - (x.s * x.s + y.s * y.s);
  const Extended inner = x.c * x.s + y.c * y.s;
  const Extended spread = sqrtl(normDifference * normDifference + 4 * inner * inner);
  const Extended major = sqrtl((sumSquares + spread) / 2);
  const Extended determinant = fabsl(x.c * y.s - x.s * y.c);
  const Extended minor = major > 0 ? determinant / major : 0;
  // Peak semi-axes to RMS.
  return {static_cast<double>(major / sqrtl(2.0L)), static_cast<double>(minor / sqrtl(2.0L))};
}

}  // namespace quorvel
