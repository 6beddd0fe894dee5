#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/conductor.h"
#include "phasing/phasing_search.h"
#include "plan/options.h"

// The output of --optimise-phasing: what the search kept lowest and over
// which points, the circuits, how many arrangements there are and how
// many count, then a row for the present arrangement and one for each of
// the best, ranked, with the objective, the fields at each right-of-way
// edge (or each field's peak and where it is) and each circuit's phases in
// the order of its conductors.

namespace quorvel::profile {

// One arrangement as it is shown.
struct ShownArrangement {
  phasing::ArrangementCode code;
  std::vector<Conductor> conductors;           // rephased, induced currents solved again
  std::vector<phasing::PointFigures> figures;  // at each of the plan's points
  double objective = 0;                        // from the figures
  bool present = false;                        // the present arrangement, or one equivalent to it
};

// What the search of a run found, as the engine works it out afresh.
struct PhasingReport {
  // The request's spans are the run's conductors and circuits, and the
  // points here, in meters (a moved vector keeps its elements in place).
  std::vector<std::array<double, 2>> points;
  phasing::SearchRequest request;
  phasing::SearchResult search;
  ShownArrangement present;
  // The best, lowest first, each in the form of its class that moves the
  // fewest conductors from their present phase.
  std::vector<ShownArrangement> best;
  // Whether even the best exceeds the limit of the field kept lowest (for
  // both fields, either limit).
  bool limitExceeded = false;
};

// As an aligned table (the magnetic field in the unit of --b-unit, lengths
// in the run's unit), or as CSV with round-trip digits, the magnetic field
// in mG and one column per circuit conductor holding its phase.
[[nodiscard]] std::string phasingText(const ProfileRun& run, const PhasingReport& report, bool csv);

}  // namespace quorvel::profile
