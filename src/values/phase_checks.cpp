#include "values/phase_checks.h"

#include <cmath>

#include "model/precision.h"

namespace quorvel {

namespace {

constexpr Extended kPhaseStep = 120;

// `centre` lies exactly one phase step from both others, and they differ.
bool isCentreOf(float centre, float a, float b) {
  return std::fabs(ext(centre) - ext(a)) == kPhaseStep && std::fabs(ext(centre) - ext(b)) == kPhaseStep && a != b;
}

}  // namespace

bool isBalancedTriple(float p, float q, float r) {
  return isCentreOf(p, q, r) || isCentreOf(q, p, r) || isCentreOf(r, p, q);
}

bool hasTwoZeroPhases(float p, float q, float r) {
  return (p == 0 && q == 0) || (p == 0 && r == 0) || (q == 0 && r == 0);
}

}  // namespace quorvel
