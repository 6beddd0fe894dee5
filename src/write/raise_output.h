#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/options.h"
#include "write/output.h"

// What --find-clearance writes: the least raise of the circuits and the
// fields it gives, as a line and the run's summary at that raise, or as
// one CSV row.

namespace quorvel::profile {

// The highest raise tried, in centimetres: 100 m.
inline constexpr int kMostRaiseCm = 10000;

struct RaiseOutcome {
  // The least raise that brings the field within, in whole centimetres;
  // nothing when no raise up to kMostRaiseCm does.
  std::optional<int> centimetres;
  // The fields at the right-of-way edges and the summary of the run, at
  // that raise (at the highest tried when none suffices).
  std::vector<PointRow> edges;
  std::optional<Summary> summary;
  // The run's conductors with the circuits at the raise found, for
  // --write-section; empty when no raise suffices.
  std::vector<Conductor> conductors;
};

// The table's text (a line that names the circuits and the raise, then the
// summary) or the CSV's header and row: raise_m, then each edge's checked
// values (edge1_resultant_mG, edge1_e_resultant_kV_m, ...), or without
// --row the highest over the points (highest_resultant_mG, ...); raise_m
// is empty when no raise suffices.
[[nodiscard]] std::string raiseText(const ProfileRun& run, const RaiseOutcome& outcome, bool csv);

}  // namespace quorvel::profile
