#include <array>

#include "engine/field_solver.h"
#include "model/precision.h"

// The part of a solve that depends on the pole alone: the neutral tracking
// at every angle of the cycle, the return current at each step, and the
// factor of each conductor's term at each step.

namespace quorvel {

namespace {

constexpr int kFirstAngle = -2;  // two angles early, to fill the neutral history
constexpr int kStepDegrees = 30;
constexpr float kDegreesPerRadian = 57.29578F;
constexpr int kFirstDistribution = 7;
constexpr int kLastDistribution = 9;
constexpr int kLastPhasedSlot = 9;  // slots 10 and 11 carry instantaneous currents

// The i-th angle of the cycle -2, -1, 0, ..., 359: whole degrees, each one
// more than the last, as a single holds them exactly.
float angleAt(std::size_t i) { return static_cast<float>(static_cast<int>(i) + kFirstAngle); }

// The step of a cycle angle, or -1 for an angle between steps. theta / 30
// equals its floor exactly when 30 divides the whole number theta.
int stepOf(float theta) {
  if (theta < 0) {
    return -1;
  }
  const int wholeTheta = static_cast<int>(theta);
  return wholeTheta % kStepDegrees == 0 ? wholeTheta / kStepDegrees : -1;
}

}  // namespace

FieldSolver::FieldSolver()
    : neutralSines_([](Extended degrees, float degToRad) { return degrees * ext(degToRad); }),
      phaseSines_(
          [](Extended degrees, float degreesPerRadian) { return ext(toSingle(degrees / ext(degreesPerRadian))); }) {}

std::array<float, FieldSolver::kCycleAngles> FieldSolver::distributionSums(const ConductorTable& table) {
  // amps x sin((theta + phase) x degToRad), the sine's argument kept in
  // extended precision. Each partial sum is stored, so rounded, before the
  // next term is added.
  std::array<float, kCycleAngles> sums{};
  for (int slot = kFirstDistribution; slot <= kLastDistribution; ++slot) {
    const ConductorSlot& s = table[slot];
    const Extended amps = ext(s.amps);
    const Extended* kept = neutralSines_.cycle(s.phaseDeg, kDegToRad);
    for (std::size_t i = 0; i < kCycleAngles; ++i) {
      const Extended term = amps * (kept ? kept[i] : neutralSines_.sine(angleAt(i), s.phaseDeg, kDegToRad));
      sums[i] = slot == kFirstDistribution ? toSingle(term) : toSingle(term + ext(sums[i]));
    }
  }
  return sums;
}

NeutralHistory FieldSolver::trackNeutral(const ConductorTable& table, const NeutralHistory& history,
                                         std::array<ReturnCurrents, kFieldSteps>& returnCurrents) {
  NeutralHistory n = history;
  const std::array<float, kCycleAngles> sums = distributionSums(table);
  for (std::size_t i = 0; i < kCycleAngles; ++i) {
    const float theta = angleAt(i);
    const float sum = sums[i];
    n = neutralStep(n, theta, sum);
    if (const int step = stepOf(theta); step >= 0) {
      returnCurrents[static_cast<std::size_t>(step)] = shareReturnCurrent(-sum, table);
    }
  }
  return n;
}

// Numbers the positions and the sources of a prepared pole as the
// summation meets them: the position of each slot once it is met, and the
// source of each phased slot's stored current once it is met.
class FieldSolver::PoleSources {
 public:
  PoleSources(PreparedPole& pole, const ConductorTable& table) : pole_(pole), table_(table) {
    positionOf_.fill(-1);
    phasedSourceOf_.fill(-1);
  }

  // The one source of a phased slot's stored current, for every step.
  int phased(int slot, float amps) {
    int& kept = phasedSourceOf_[static_cast<std::size_t>(slot)];
    if (kept < 0) {
      kept = add(slot, amps);
    }
    return kept;
  }

  // A new source at the slot's position: the neutral and the underground
  // cable get one at each step, their return current changing with it.
  int add(int slot, float amps) {
    pole_.sources[static_cast<std::size_t>(pole_.sourceCount)] = {static_cast<std::uint8_t>(positionFor(slot)), amps};
    return pole_.sourceCount++;
  }

 private:
  int positionFor(int slot) {
    if (positionOf_[static_cast<std::size_t>(slot)] < 0) {
      const ConductorSlot& c = table_[slot];
      pole_.positions[static_cast<std::size_t>(pole_.positionCount)] = {slot, c.armM, c.heightM};
      positionOf_[static_cast<std::size_t>(slot)] = pole_.positionCount++;
    }
    return positionOf_[static_cast<std::size_t>(slot)];
  }

  PreparedPole& pole_;
  const ConductorTable& table_;
  std::array<int, kSlotCount + 1> positionOf_{};
  std::array<int, kSlotCount + 1> phasedSourceOf_{};
};

namespace {

// A slot's current at a step: the stored one, or the step's return current
// for the neutral and the underground cable.
float stepAmps(const ConductorTable& table, const ReturnCurrents& returns, int slot) {
  if (slot == kNeutralSlot) {
    return returns.neutralAmps;
  }
  if (slot == kUndergroundSlot) {
    return returns.undergroundAmps;
  }
  return table[slot].amps;
}

}  // namespace

void FieldSolver::addStepTerms(const ConductorTable& table, std::size_t step, PoleSources& sources,
                               PreparedPole& pole) {
  const float peakFactor = kPeakFactor;
  const auto theta = toSingle(ext(kStepDegrees) * static_cast<int>(step));
  const ReturnCurrents& returns = pole.returnCurrents[step];
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const float amps = stepAmps(table, returns, slot);
    // A conductor without current adds nothing wherever it stands, even at
    // the point itself, where its term would be 0 / 0.
    if (amps == 0) {
      continue;
    }
    int source = 0;
    float instFactor = peakFactor;
    if (slot <= kLastPhasedSlot) {
      source = sources.phased(slot, amps);
      instFactor = toSingle(phaseSines_.sine(theta, table[slot].phaseDeg, kDegreesPerRadian) * ext(peakFactor));
    } else {
      source = sources.add(slot, amps);
    }
    int& count = pole.termCount[step];
    pole.terms[step][static_cast<std::size_t>(count++)] = {static_cast<std::uint8_t>(source), instFactor};
  }
}

PreparedPole FieldSolver::preparePole(const ConductorTable& table, const NeutralHistory& history) {
  PreparedPole pole;
  pole.history = trackNeutral(table, history, pole.returnCurrents);
  PoleSources sources(pole, table);
  for (std::size_t step = 0; step < kFieldSteps; ++step) {
    addStepTerms(table, step, sources, pole);
  }
  return pole;
}

FieldSolution FieldSolver::computeFieldTable(const ConductorTable& table, ObservationPoint point,
                                             const NeutralHistory& history) {
  return solvePoint(preparePole(table, history), point);
}

}  // namespace quorvel
