/*
 * Turns each circuit into a list of numbered kinds and a sorted list of assignments, so that an
 * arrangement is just one index per circuit. circuitPhases builds these lists, and
 * commonRelabellings tries angle maps on them and stores each that holds as index tables.
 * relabelled and standsForItsClass then work by table lookup alone, and arranged turns a code back
 * into conductors. The indices mean something only with the same circuits, in the same order, that
 * built the lists. arrangementCount needs none of this and can run first, to learn whether the
 * lists would be too long.
 */
#include "phasing/arrangements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace quorvel::phasing {

namespace {

// Angles are equal when they differ by a whole number of turns, to within
// this (degrees); currents and voltages when they are the same double.
constexpr double kAngleTolerance = 1e-9;

double turnOf(double degrees) {
  // fmod keeps the sign of its first argument, so -120 stays -120 here and becomes 240 below.
  const double reduced = std::fmod(degrees, 360.0);
  return reduced < 0 ? reduced + 360 : reduced;
}

bool sameAngle(double a, double b) {
  const double d = turnOf(a - b);
  // The second test catches differences just under a full turn: 359.9999999999 against 0 gives d
  // near 360, though the angles are only 1e-10 apart.
  return d <= kAngleTolerance || 360 - d <= kAngleTolerance;
}

bool samePhase(const Phase& a, const Phase& b) {
  return sameAngle(a.phaseDeg, b.phaseDeg) && a.amps == b.amps && a.kvLineToLine == b.kvLineToLine;
}

Phase phaseOf(const Conductor& c) { return {c.phaseDeg, c.amps, c.kvLineToLine}; }

// The kinds of a circuit and the kind of each of its conductors.
struct Kinds {
  std::vector<Phase> kinds;
  Assignment ofConductor;
};

Kinds kindsOf(std::span<const Conductor> conductors, const Circuit& circuit) {
  Kinds result;
  for (const std::size_t i : circuit.conductors) {
    const Phase phase = phaseOf(conductors[i]);
    std::size_t k = 0;
    // The first matching kind wins and its values represent the group: after a conductor at 240
    // degrees, one at -120 with the same current and voltage joins its kind.
    while (k < result.kinds.size() && !samePhase(result.kinds[k], phase)) {
      ++k;
    }
    if (k == result.kinds.size()) {
      result.kinds.push_back(phase);
    }
    result.ofConductor.push_back(static_cast<std::uint8_t>(k));
  }
  return result;
}

// m! over the product of each kind's count!, saturating.
std::uint64_t orderings(const Assignment& ofConductor, std::size_t kindCount) {
  std::vector<std::uint64_t> counts(kindCount);
  std::uint64_t result = 1;
  std::uint64_t placed = 0;
  for (const std::uint8_t k : ofConductor) {
    ++placed;
    ++counts[k];
    // result = result * placed / counts[k] stays whole at every step: it is
    // the number of orderings of the conductors placed so far.
    const std::uint64_t g = std::gcd(placed, counts[k]);
    const std::uint64_t up = placed / g;
    const std::uint64_t down = counts[k] / g;
    if (result / down > std::numeric_limits<std::uint64_t>::max() / up) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    result = result / down * up;
  }
  return result;
}

// The kind map of the angle map, or nothing when it does not take the
// circuit's kinds onto its kinds.
std::optional<std::vector<std::uint8_t>> kindMapOf(const CircuitPhases& circuit, const std::vector<std::size_t>& counts,
                                                   bool reflection, double degrees) {
  std::vector<std::uint8_t> map;
  for (const Phase& kind : circuit.kinds) {
    Phase target = kind;
    target.phaseDeg = reflection ? degrees - kind.phaseDeg : kind.phaseDeg + degrees;
    std::size_t k = 0;
    while (k < circuit.kinds.size() && !samePhase(circuit.kinds[k], target)) {
      ++k;
    }
    // map.size() is the number of the kind being mapped. Unequal counts would turn an assignment
    // into one that is not in the circuit's list.
    if (k == circuit.kinds.size() || counts[k] != counts[map.size()]) {
      return std::nullopt;
    }
    map.push_back(static_cast<std::uint8_t>(k));
  }
  return map;
}

// The index of the assignment each assignment of the circuit becomes when
// each kind k is replaced by map[k].
std::vector<std::size_t> assignmentImages(const CircuitPhases& circuit, const std::vector<std::uint8_t>& map) {
  std::vector<std::size_t> images;
  images.reserve(circuit.assignments.size());
  Assignment mapped;
  for (const Assignment& assignment : circuit.assignments) {
    mapped = assignment;
    for (std::uint8_t& k : mapped) {
      k = map[k];
    }
    // The binary search relies on the lexicographic order circuitPhases produces. It lands on an
    // exact match because kindMapOf accepts only maps that keep the count of each kind.
    images.push_back(
        static_cast<std::size_t>(std::lower_bound(circuit.assignments.begin(), circuit.assignments.end(), mapped) -
                                 circuit.assignments.begin()));
  }
  return images;
}

std::vector<std::size_t> kindCounts(const CircuitPhases& circuit) {
  std::vector<std::size_t> counts(circuit.kinds.size());
  // Any assignment would give the same counts, since they are all orderings of the same kinds.
  for (const std::uint8_t k : circuit.assignments[circuit.present]) {
    ++counts[k];
  }
  return counts;
}

}  // namespace

std::uint64_t arrangementCount(std::span<const Conductor> conductors, std::span<const Circuit> circuits) {
  std::uint64_t total = 1;
  for (const Circuit& circuit : circuits) {
    const Kinds kinds = kindsOf(conductors, circuit);
    const std::uint64_t count = orderings(kinds.ofConductor, kinds.kinds.size());
    // Dividing the limit by count tests for overflow before the product is formed. With no
    // circuits the total stays 1.
    if (count != 0 && total > std::numeric_limits<std::uint64_t>::max() / count) {
      return std::numeric_limits<std::uint64_t>::max();
    }
    total *= count;
  }
  return total;
}

std::vector<CircuitPhases> circuitPhases(std::span<const Conductor> conductors, std::span<const Circuit> circuits) {
  std::vector<CircuitPhases> result;
  result.reserve(circuits.size());
  for (const Circuit& circuit : circuits) {
    Kinds kinds = kindsOf(conductors, circuit);
    CircuitPhases phases;
    phases.kinds = std::move(kinds.kinds);
    Assignment next = kinds.ofConductor;
    // next_permutation reaches every ordering only from the sorted one, and it skips repeats of
    // equal kinds. The list grows factorially: 10 distinct phases already give 3,628,800
    // assignments.
    std::sort(next.begin(), next.end());
    do {
      phases.assignments.push_back(next);
    } while (std::next_permutation(next.begin(), next.end()));
    phases.present = static_cast<std::size_t>(
        std::lower_bound(phases.assignments.begin(), phases.assignments.end(), kinds.ofConductor) -
        phases.assignments.begin());
    result.push_back(std::move(phases));
  }
  return result;
}

std::vector<Relabelling> commonRelabellings(std::span<const CircuitPhases> circuits, bool reflections,
                                            std::span<const double> fixedAngles) {
  std::vector<Relabelling> found;
  // Without a circuit, front() below would have nothing to read.
  if (circuits.empty()) {
    return found;
  }
  std::vector<std::vector<std::size_t>> counts;
  for (const CircuitPhases& circuit : circuits) {
    counts.push_back(kindCounts(circuit));
  }
  // A relabelling takes the first kind of the first circuit to one of that
  // circuit's kinds; these are all the maps that can.
  const std::vector<Phase>& first = circuits.front().kinds;
  for (const bool reflection : {false, true}) {
    if (reflection && !reflections) {
      continue;
    }
    for (const Phase& to : first) {
      // The angle is solved from the first kind: with kinds at 0, 120 and 240 and a target of 120,
      // the rotation by 120 gives the kind map 1, 2, 0, and the reflection 120 - th gives 1, 0, 2.
      // Rotations are tried first and the first target is the kind itself, so the identity leads
      // the list.
      const double degrees = reflection ? first.front().phaseDeg + to.phaseDeg : to.phaseDeg - first.front().phaseDeg;
      Relabelling relabelling{{}, {}, reflection, turnOf(degrees)};
      // A fixed angle rules out every rotation but the identity, and lets a reflection through
      // only when degrees is twice that angle, up to whole turns.
      bool holds = std::all_of(fixedAngles.begin(), fixedAngles.end(), [&](double angle) {
        return sameAngle(reflection ? degrees - angle : angle + degrees, angle);
      });
      for (std::size_t c = 0; c < circuits.size() && holds; ++c) {
        std::optional<std::vector<std::uint8_t>> map = kindMapOf(circuits[c], counts[c], reflection, degrees);
        holds = map.has_value();
        if (holds) {
          relabelling.kindMap.push_back(std::move(*map));
        }
      }
      // Different angle maps can move the kinds alike: with kinds at 0 and 180 alone, the
      // reflection 0 - th leaves both in place, just as the identity does.
      const bool known = std::any_of(found.begin(), found.end(),
                                     [&](const Relabelling& r) { return r.kindMap == relabelling.kindMap; });
      if (holds && !known) {
        for (std::size_t c = 0; c < circuits.size(); ++c) {
          relabelling.assignmentMap.push_back(assignmentImages(circuits[c], relabelling.kindMap[c]));
        }
        found.push_back(std::move(relabelling));
      }
    }
  }
  return found;
}

ArrangementCode relabelled(std::span<const CircuitPhases> circuits, const Relabelling& relabelling,
                           const ArrangementCode& code) {
  ArrangementCode result(code.size());
  for (std::size_t c = 0; c < circuits.size(); ++c) {
    result[c] = relabelling.assignmentMap[c][code[c]];
  }
  return result;
}

bool standsForItsClass(std::span<const CircuitPhases> circuits, std::span<const Relabelling> relabellings,
                       const ArrangementCode& code) {
  // The codes compared circuit by circuit, as far as they are equal.
  return std::all_of(relabellings.begin(), relabellings.end(), [&](const Relabelling& r) {
    for (std::size_t c = 0; c < circuits.size(); ++c) {
      const std::size_t image = r.assignmentMap[c][code[c]];
      // The first circuit whose index changes decides. Code (2, 1) with image (2, 0) fails because
      // 0 is smaller, while an image equal to the code passes.
      if (image != code[c]) {
        return image > code[c];
      }
    }
    return true;
  });
}

std::vector<Conductor> arranged(std::span<const Conductor> conductors, std::span<const Circuit> circuits,
                                std::span<const CircuitPhases> phases, const ArrangementCode& code) {
  // Starting from a copy keeps everything but the phase, current and voltage, and leaves
  // conductors outside the circuits untouched.
  std::vector<Conductor> result(conductors.begin(), conductors.end());
  for (std::size_t c = 0; c < circuits.size(); ++c) {
    const Assignment& assignment = phases[c].assignments[code[c]];
    for (std::size_t i = 0; i < circuits[c].conductors.size(); ++i) {
      Conductor& conductor = result[circuits[c].conductors[i]];
      const Phase& phase = phases[c].kinds[assignment[i]];
      conductor.phaseDeg = phase.phaseDeg;
      conductor.amps = phase.amps;
      conductor.kvLineToLine = phase.kvLineToLine;
    }
  }
  return result;
}

}  // namespace quorvel::phasing
