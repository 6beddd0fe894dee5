#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/conductor.h"
#include "phasing/phasing_search.h"
#include "profile/options.h"

// --optimise-phasing run: the exhaustive search of the plan's arrangements,
// then the present arrangement and the best worked out afresh by the
// engine, as the table and the CSV show them and --write-section writes
// the best.

namespace quorvel::profile {

// One arrangement as it is shown.
struct ShownArrangement {
  phasing::ArrangementCode code;
  std::vector<Conductor> conductors;           // rephased, induced currents solved again
  std::vector<phasing::PointFigures> figures;  // at each of the plan's points
  double objective = 0;                        // from the figures
  bool present = false;                        // the present arrangement, or one equivalent to it
};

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

// How many of the best are shown.
inline constexpr std::size_t kBestShown = 10;

// Searches the run's plan; `progress` is told the arrangements done.
// Throws ProfileError when no point has the field the objective needs.
[[nodiscard]] PhasingReport optimisePhasing(const ProfileRun& run,
                                            const std::function<void(std::size_t, std::size_t)>& progress);

}  // namespace quorvel::profile
