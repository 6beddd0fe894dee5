#include "engine/step_magnitudes.h"

#include <cmath>

#include "model/precision.h"

namespace quorvel {

std::optional<float> fillMagnitudes(FieldStepTable& s) {
  bool finite = true;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    s.emf[k] = toSingle(sqrtl(ext(s.xVec[k]) * ext(s.xVec[k]) + ext(s.yVec[k]) * ext(s.yVec[k])));
    s.sumSq = toSingle(ext(s.emf[k]) * ext(s.emf[k]) + ext(s.sumSq));
    finite = finite && std::isfinite(s.emf[k]);
  }
  const float meanEmf = toSingle(sqrtl(ext(s.sumSq) / 12));
  if (!finite || !std::isfinite(s.sumSq) || !std::isfinite(meanEmf)) {
    return std::nullopt;
  }
  return meanEmf;
}

}  // namespace quorvel
