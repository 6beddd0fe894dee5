#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/conductor.h"

// The phase arrangements of a line's circuits, and the relabellings of the
// phases that leave every field magnitude as it is.
//
// A circuit is a group of conductors (those sharing a circuit label). Each
// conductor carries a phase: an angle with the current and the voltage that
// go with it. Rephasing a circuit moves its phases among its conductors, a
// phase taking its current and voltage along, as reconnecting the wires at
// a structure does. The distinct phases of a circuit are its kinds; an
// assignment gives each of its conductors a kind, every kind as many times
// as the circuit has it, so a circuit of m conductors with distinct phases
// has m! assignments and one with repeated phases the distinct orderings
// only. An arrangement is one assignment of every circuit.
//
// A relabelling maps every angle th to th + a (a rotation) or to b - th (a
// reflection), the same map for every circuit, and is counted only when it
// maps each circuit's kinds onto its kinds (same current, same voltage,
// the same number of conductors) and leaves the phase of every energised
// conductor outside the circuits where it is. A rotation multiplies every
// phasor of both fields by e^(j a), a reflection turns each into e^(j b)
// times its conjugate when the fields' coefficients are real; either way no
// magnitude changes, so the arrangements a relabelling carries into each
// other are one. Reflections are counted only when the coefficients are
// real: with grounded wires whose currents are induced through complex
// earth-return impedances they are not, and only rotations remain.

namespace quorvel::phasing {

// What one conductor of a circuit carries and what moves with it.
struct Phase {
  double phaseDeg = 0;
  double amps = 0;
  double kvLineToLine = 0;
};

// A circuit's name and its conductors, as indices into the set.
struct Circuit {
  std::string name;
  std::vector<std::size_t> conductors;
};

// One assignment: the kind each of a circuit's conductors gets, in the
// order of the circuit's conductors.
using Assignment = std::vector<std::uint8_t>;

// A circuit's phases and every assignment of them.
struct CircuitPhases {
  std::vector<Phase> kinds;             // each distinct phase once, in the order first met
  std::vector<Assignment> assignments;  // every distinct assignment, in lexicographic order
  std::size_t present = 0;              // the index of the assignment the conductors carry now
};

// The most conductors a circuit may have, and the most kinds: a kind is
// held in a byte.
inline constexpr std::size_t kMostCircuitConductors = 32;

// The number of arrangements of the circuits, all assignments of each
// multiplied, without forming them; saturates at UINT64_MAX.
[[nodiscard]] std::uint64_t arrangementCount(std::span<const Conductor> conductors, std::span<const Circuit> circuits);

// Each circuit's phases and assignments. Every circuit must have at most
// kMostCircuitConductors conductors and few enough assignments to hold.
[[nodiscard]] std::vector<CircuitPhases> circuitPhases(std::span<const Conductor> conductors,
                                                       std::span<const Circuit> circuits);

// A relabelling: for each circuit, the kind each of its kinds becomes.
struct Relabelling {
  std::vector<std::vector<std::uint8_t>> kindMap;
  // For each circuit, the assignment each of its assignments becomes.
  std::vector<std::vector<std::size_t>> assignmentMap;
  // How it maps the angles: th + degrees, or degrees - th.
  bool reflection = false;
  double degrees = 0;
};

// Every relabelling common to all circuits that leaves each of
// `fixedAngles` where it is (the phases of the energised conductors of no
// circuit, which no rephasing moves), the identity first, each distinct
// map of kinds once; reflections only when `reflections`.
[[nodiscard]] std::vector<Relabelling> commonRelabellings(std::span<const CircuitPhases> circuits, bool reflections,
                                                          std::span<const double> fixedAngles = {});

// An arrangement as the index of each circuit's assignment.
using ArrangementCode = std::vector<std::size_t>;

// The arrangement a relabelling makes of `code`.
[[nodiscard]] ArrangementCode relabelled(std::span<const CircuitPhases> circuits, const Relabelling& relabelling,
                                         const ArrangementCode& code);

// Whether `code` is the first of its arrangements equivalent by a
// relabelling, in the lexicographic order of the codes: the one that
// stands for them all.
[[nodiscard]] bool standsForItsClass(std::span<const CircuitPhases> circuits, std::span<const Relabelling> relabellings,
                                     const ArrangementCode& code);

// The conductors with the circuits' phases placed as `code` says.
[[nodiscard]] std::vector<Conductor> arranged(std::span<const Conductor> conductors, std::span<const Circuit> circuits,
                                              std::span<const CircuitPhases> phases, const ArrangementCode& code);

}  // namespace quorvel::phasing
