#include <array>
#include <cmath>

#include "engine/prepared_pole.h"
#include "model/precision.h"

// Each conductor is a long straight current: 2 x current / distance is its
// field in milligauss, split here into the components along dx and dy.

namespace quorvel {

FieldSolution solvePoint(const PreparedPole& pole, ObservationPoint point) {
  FieldSolution solution;
  solution.history = pole.history;
  NearestConductor& nearest = solution.nearest;

  // dx and dy stay in extended precision; they are never stored as singles.
  std::array<Extended, kSlotCount> dx;
  std::array<Extended, kSlotCount> dy;
  std::array<float, kSlotCount> distSq;
  for (std::size_t p = 0; p < static_cast<std::size_t>(pole.positionCount); ++p) {
    const PreparedPole::Position& c = pole.positions[p];
    dy[p] = ext(c.heightM) - ext(point.y);
    dx[p] = ext(point.x) + ext(c.armM);
    distSq[p] = toSingle(dy[p] * dy[p] + dx[p] * dx[p]);
    if (nearest.slot == 0 || distSq[p] < nearest.distSq) {
      nearest = {c.slot, distSq[p], dx[p] == 0 && dy[p] == 0};
    }
    if (distSq[p] == 0) {
      solution.beyondRange = true;
    }
  }

  // A term the single range cannot hold, or one at distance zero, is left
  // out of the sums: a zero coefficient adds exactly nothing.
  std::array<float, PreparedPole::kMostSources> xCoef;
  std::array<float, PreparedPole::kMostSources> yCoef;
  for (std::size_t s = 0; s < static_cast<std::size_t>(pole.sourceCount); ++s) {
    const PreparedPole::Source& source = pole.sources[s];
    const std::size_t p = source.position;
    xCoef[s] = 0;
    yCoef[s] = 0;
    if (distSq[p] == 0) {
      continue;
    }
    const float y = toSingle(dy[p] * 2 * ext(source.amps) / ext(distSq[p]));
    const float x = toSingle(dx[p] * 2 * ext(source.amps) / ext(distSq[p]));
    if (!std::isfinite(x) || !std::isfinite(y)) {
      solution.beyondRange = true;
      continue;
    }
    xCoef[s] = x;
    yCoef[s] = y;
  }

  // A sum once beyond the single range stays infinite or NaN whatever is
  // added to it, so testing each step's final sums is enough.
  FieldStepTable& steps = solution.steps;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    float x = 0;
    float y = 0;
    const std::array<PreparedPole::Term, kSlotCount>& terms = pole.terms[k];
    for (std::size_t t = 0; t < static_cast<std::size_t>(pole.termCount[k]); ++t) {
      const PreparedPole::Term& term = terms[t];
      x = toSingle(ext(x) + ext(xCoef[term.source]) * ext(term.instFactor));
      y = toSingle(ext(y) + ext(yCoef[term.source]) * ext(term.instFactor));
    }
    steps.xVec[k] = x;
    steps.yVec[k] = y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      solution.beyondRange = true;
    }
  }
  return solution;
}

}  // namespace quorvel
