#pragma once

#include <array>
#include <cstdint>

#include "engine/field_steps.h"
#include "engine/neutral_tracking.h"
#include "model/line_model.h"
#include "model/neutral_history.h"

// What a solve needs of the pole, worked out once for all points: where
// each conductor carrying current stands, its current at each step and the
// factor its term is multiplied by. Only the distance to the point is left
// to work out, so solving a point costs a few divisions and the sums.

namespace quorvel {

struct PreparedPole {
  // The nine phased slots give one source each for the whole cycle, the
  // neutral and the underground cable one per step, so the tables are of
  // fixed size.
  static constexpr int kMostSources = kSlotCount + 2 * kFieldSteps;

  // A conductor that carries current at one step or more, in the order the
  // summation meets them (by step, then by slot).
  struct Position {
    int slot = 0;
    float armM = 0;
    float heightM = 0;
  };
  // A current at a position: the stored current of a phased slot, or the
  // return current of one step. Each gives one pair of coefficients.
  struct Source {
    std::uint8_t position = 0;
    float amps = 0;
  };
  // One conductor's term at one step: its coefficients times the factor,
  // sin(phaseRad) x peakFactor for a phased slot, peakFactor alone for the
  // neutral and the underground cable.
  struct Term {
    std::uint8_t source = 0;
    float instFactor = 0;
  };

  std::array<Position, kSlotCount> positions{};
  int positionCount = 0;
  std::array<Source, kMostSources> sources{};
  int sourceCount = 0;
  std::array<std::array<Term, kSlotCount>, kFieldSteps> terms{};  // in slot order
  std::array<int, kFieldSteps> termCount{};

  // The instantaneous neutral and underground currents at each step.
  std::array<ReturnCurrents, kFieldSteps> returnCurrents{};
  // The neutral's history after the cycle, with the crest.
  NeutralHistory history;
};

// The field of the prepared pole at one point: the eleven conductors summed
// at the twelve steps, each term and partial sum rounded to single. Allocates
// nothing and touches nothing but its result.
[[nodiscard]] FieldSolution solvePoint(const PreparedPole& pole, ObservationPoint point);

}  // namespace quorvel
