#include <array>
#include <cmath>

#include "engine/prepared_pole.h"
#include "model/precision.h"

// Each conductor is a long straight current: 2 x current / distance is its
// field in milligauss, split here into the components along dx and dy.

namespace quorvel {

namespace {

// Where the point lies from each position. dx and dy stay in extended
// precision; they are never stored as singles.
struct Offsets {
  std::array<Extended, kSlotCount> dx;
  std::array<Extended, kSlotCount> dy;
  std::array<float, kSlotCount> distSq;
  NearestConductor nearest;
  bool atDistanceZero = false;
};

// The coefficients of each source's term: its field's components per unit
// of the step's factor.
struct Coefficients {
  std::array<float, PreparedPole::kMostSources> x;
  std::array<float, PreparedPole::kMostSources> y;
  bool beyondRange = false;
};

Offsets offsetsOf(const PreparedPole& pole, ObservationPoint point) {
  Offsets o;
  for (std::size_t p = 0; p < static_cast<std::size_t>(pole.positionCount); ++p) {
    const PreparedPole::Position& c = pole.positions[p];
    o.dy[p] = ext(c.heightM) - ext(point.y);
    o.dx[p] = ext(point.x) + ext(c.armM);
    o.distSq[p] = toSingle(o.dy[p] * o.dy[p] + o.dx[p] * o.dx[p]);
    if (o.nearest.slot == 0 || o.distSq[p] < o.nearest.distSq) {
      o.nearest = {c.slot, o.distSq[p], o.dx[p] == 0 && o.dy[p] == 0};
    }
    if (o.distSq[p] == 0) {
      o.atDistanceZero = true;
    }
  }
  return o;
}

// A term the single range cannot hold, or one at distance zero, is left
// out of the sums: a zero coefficient adds exactly nothing.
Coefficients coefficientsOf(const PreparedPole& pole, const Offsets& o) {
  Coefficients coef;
  for (std::size_t s = 0; s < static_cast<std::size_t>(pole.sourceCount); ++s) {
    const PreparedPole::Source& source = pole.sources[s];
    const std::size_t p = source.position;
    coef.x[s] = 0;
    coef.y[s] = 0;
    if (o.distSq[p] == 0) {
      continue;
    }
    const float y = toSingle(o.dy[p] * 2 * ext(source.amps) / ext(o.distSq[p]));
    const float x = toSingle(o.dx[p] * 2 * ext(source.amps) / ext(o.distSq[p]));
    if (!std::isfinite(x) || !std::isfinite(y)) {
      coef.beyondRange = true;
      continue;
    }
    coef.x[s] = x;
    coef.y[s] = y;
  }
  return coef;
}

// The sums of the terms at each step; false when one is beyond the single
// range. A sum once beyond it stays infinite or NaN whatever is added to
// it, so testing each step's final sums is enough.
bool sumSteps(const PreparedPole& pole, const Coefficients& coef, FieldStepTable& steps) {
  bool finite = true;
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    float x = 0;
    float y = 0;
    const std::array<PreparedPole::Term, kSlotCount>& terms = pole.terms[k];
    for (std::size_t t = 0; t < static_cast<std::size_t>(pole.termCount[k]); ++t) {
      const PreparedPole::Term& term = terms[t];
      x = toSingle(ext(x) + ext(coef.x[term.source]) * ext(term.instFactor));
      y = toSingle(ext(y) + ext(coef.y[term.source]) * ext(term.instFactor));
    }
    steps.xVec[k] = x;
    steps.yVec[k] = y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      finite = false;
    }
  }
  return finite;
}

}  // namespace

FieldSolution solvePoint(const PreparedPole& pole, ObservationPoint point) {
  FieldSolution solution;
  solution.history = pole.history;
  const Offsets offsets = offsetsOf(pole, point);
  solution.nearest = offsets.nearest;
  const Coefficients coef = coefficientsOf(pole, offsets);
  const bool finite = sumSteps(pole, coef, solution.steps);
  solution.beyondRange = offsets.atDistanceZero || coef.beyondRange || !finite;
  return solution;
}

}  // namespace quorvel
