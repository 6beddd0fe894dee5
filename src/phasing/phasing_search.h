#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/conductor.h"
#include "engine/induced_currents.h"
#include "phasing/arrangements.h"

// The exhaustive search of a line's phase arrangements for the one that
// keeps a field lowest over a set of points.
//
// Both fields are linear in the currents and the voltages: the magnetic
// field in the currents (with the currents they induce in grounded wires,
// which are linear in them too), the electric field in the voltages, through
// the charges that the inverse of the potential coefficients gives. So the
// field of each circuit conductor carrying 1 A at 0 deg and standing at
// 1 kV to ground at 0 deg, every other source at 0, is worked out once at
// every point, and so is the field of the conductors that belong to no
// circuit: the magnetic fields from a section prepared for each (its
// conductors taken as shielded, so that no charges are solved), the
// electric fields from the poles of all these sets of voltages, which one
// factorisation of the potential coefficients gives (for 1 kV on one
// conductor, a column of their inverse). The field of any
// arrangement is then a sum of phasors: that of the fixed conductors, plus
// for each circuit the sum of its conductors' unit fields each times the
// phasor of the phase it is given (a circuit's sum is formed once per
// assignment). The search goes through every arrangement depth first, each
// circuit adding its sum to the partial sum of those before it, and leaves
// an arrangement as soon as one point shows it cannot be among the best.

namespace quorvel::phasing {

// The field the search keeps lowest: the magnetic field (mG), the electric
// field (kV/m), or the larger of the two ratios to their limits.
enum class Objective { Magnetic, Electric, Both };

// Which value of a field counts: its resultant, or the major axis of its
// ellipse (the maximum field).
enum class FieldValue { Resultant, Max };

struct SearchRequest {
  std::span<const Conductor> conductors;  // the set as it is, induced currents solved
  std::span<const Circuit> circuits;
  std::span<const std::array<double, 2>> points;  // x and height, meters
  double fallbackRadiusM = 0.01;
  EarthReturn earth;
  Objective objective = Objective::Magnetic;
  FieldValue value = FieldValue::Resultant;
  double limitMg = 2000;
  double limitKvM = 250.0 / 60;
  std::size_t best = 10;  // how many of the best to keep
  // How a message names conductor i of the set: by its name, or its number
  // in the set for one without, unless this says otherwise.
  std::function<std::string(std::size_t)> conductorNamed;
};

// The most arrangements an exhaustive search goes through (nine circuits
// of three distinct phases), the most arrangements times points, and the
// most points times the assignments of all circuits (each a sum kept at
// every point).
inline constexpr std::uint64_t kMostArrangements = 10'077'696;
inline constexpr std::uint64_t kMostArrangementPoints = 2'000'000'000;
inline constexpr std::uint64_t kMostAssignmentPoints = 4'000'000;

// Why the search cannot be made exhaustively, or nothing.
[[nodiscard]] std::optional<std::string> searchRefusal(std::span<const Conductor> conductors,
                                                       std::span<const Circuit> circuits, std::size_t points);

// The fields of one arrangement at one point, as the engine gives them.
struct PointFigures {
  bool magnetic = false;  // false: inside a conductor, or beyond range
  bool electric = false;  // false: no electric field there (below the ground, inside a conductor)
  double magneticMg = 0;  // the value the search counts (resultant or maximum)
  double electricKvM = 0;
};

struct RankedArrangement {
  ArrangementCode code;
  double objective = 0;  // as the search summed it
};

struct SearchResult {
  std::vector<CircuitPhases> phases;
  std::vector<Relabelling> relabellings;
  std::uint64_t arrangements = 0;  // every one
  std::uint64_t counted = 0;       // each class of equivalent ones once
  ArrangementCode present;
  double presentObjective = 0;          // as the search sums it
  std::vector<RankedArrangement> best;  // the lowest objective first; one of each class
  bool found = false;                   // false: no point has the field the objective needs
};

// Told now and then how many of the arrangements are done.
using SearchProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Goes through every arrangement. The request must pass searchRefusal and
// its conductors must prepare as a section. Throws std::runtime_error
// should a set of unit sources not prepare.
[[nodiscard]] SearchResult searchPhasing(const SearchRequest& request, const SearchProgress& progress = nullptr);

// The objective of a set of figures, or nothing when no point has the
// field it needs.
[[nodiscard]] std::optional<double> objectiveOf(std::span<const PointFigures> figures, const SearchRequest& request);

// The figures of an arrangement at every point, from a section prepared
// afresh from its conductors (induced currents solved again).
[[nodiscard]] std::vector<PointFigures> arrangementFigures(const SearchRequest& request,
                                                           std::span<const Conductor> arrangedConductors);

// Of the arrangements equivalent to `code`, the one that gives the fewest
// conductors a phase other than their present one (the first in the order
// of the codes among those).
[[nodiscard]] ArrangementCode closestToPresent(const SearchResult& result, const ArrangementCode& code);

}  // namespace quorvel::phasing
