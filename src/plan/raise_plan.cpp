/*
 * Turns the circuit names given to --find-clearance into the conductors to raise together and the
 * points at which the field must stay within its limits. raisePlan first refuses runs and options
 * that do not fit, then looks each name up among the circuits from runCircuits, adds the sheaths
 * of raised cables and picks the points. The run is only read, and its phasing must already be
 * settled, since a plan for it is refused here.
 */
#include "plan/raise_plan.h"

#include <algorithm>

#include "engine/induced_currents.h"
#include "plan/options.h"
#include "values/escaped_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& reason) { throw ProfileError("--find-clearance: " + reason); }

std::string circuitNames(const std::vector<phasing::Circuit>& circuits) {
  std::string names;
  for (const phasing::Circuit& circuit : circuits) {
    names += (names.empty() ? "" : ", ") + circuit.name;
  }
  return names.empty() ? "none" : names;
}

void refuseWhatCannotGoWith(bool picturesAsked, const ProfileRun& run) {
  if (run.conductorReport || run.phasing) {
    refuse("cannot be combined with --conductors or --optimise-phasing");
  }
  if (run.form == OutputForm::Plot || run.form == OutputForm::Map || !run.pictures.files.empty() || picturesAsked) {
    refuse("shows a raise instead of points: it cannot be combined with --plot, --map, --svg, --png or --pdf");
  }
  if (run.points.isGrid()) {
    refuse("takes the field at the --row edges and at --at or a profile's points, not over a --grid");
  }
  if (!run.section) {
    refuse("raises the conductors of section files: give --section");
  }
  // An edge limit without --row was refused earlier by setLimits, so past this check the plan has
  // at least one point.
  if (run.points.size() == 0 && !run.row) {
    refuse("needs --row X1,X2, or points (--at, or --from, --to and --step), to hold the field within its limits at");
  }
}

// A cable's sheath rises with its core, whatever its circuit.
void addSheathsOfRaised(const std::vector<Conductor>& set, std::vector<std::size_t>& raised) {
  // The cores are copied because raised grows inside the loop. With cores 0, 1, 2 and conductor 5
  // the sheath of 2, raised becomes 0, 1, 2, 5; a sheath already raised through its own circuit is
  // not added twice.
  const std::vector<std::size_t> cores = raised;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const bool ofRaised =
        std::any_of(cores.begin(), cores.end(), [&](std::size_t k) { return isSheathOf(set[i], set[k]); });
    if (ofRaised && std::find(raised.begin(), raised.end(), i) == raised.end()) {
      raised.push_back(i);
    }
  }
}

}  // namespace

std::optional<RaisePlan> raisePlan(const std::vector<std::string>& circuits, bool picturesAsked,
                                   const ProfileRun& run) {
  if (circuits.empty()) {
    return std::nullopt;
  }
  refuseWhatCannotGoWith(picturesAsked, run);
  RaisePlan plan;
  const std::vector<phasing::Circuit> known = runCircuits(run.conductors.set, run.conductors.origins);
  for (const std::string& name : circuits) {
    const auto found =
        std::find_if(known.begin(), known.end(), [&name](const phasing::Circuit& c) { return c.name == name; });
    if (found == known.end()) {
      refuse("\"" + escapedText(name) + "\" is no circuit of the run (its circuits: " + circuitNames(known) + ")");
    }
    // runCircuits puts a conductor in one circuit at most, so refusing a repeated name keeps the
    // indices gathered below unique.
    if (std::find(plan.circuits.begin(), plan.circuits.end(), name) != plan.circuits.end()) {
      refuse("\"" + escapedText(name) + "\" is given more than once");
    }
    plan.circuits.push_back(name);
    plan.conductors.insert(plan.conductors.end(), found->conductors.begin(), found->conductors.end());
  }
  addSheathsOfRaised(run.conductors.set, plan.conductors);
  // Naming a second circuit first gathers, say, 3, 4, 5, 0, 1, 2; sorting restores the order of
  // the set.
  std::sort(plan.conductors.begin(), plan.conductors.end());
  plan.atEdgeLimits = run.edgeLimit.any();
  // With an edge limit, the run's own points are left out and only the edges are held.
  if (!plan.atEdgeLimits) {
    for (std::size_t i = 0; i < run.points.size(); ++i) {
      plan.points.push_back(run.points.at(i));
    }
  }
  if (run.row) {
    plan.points.insert(plan.points.end(), run.row->begin(), run.row->end());
  }
  return plan;
}

}  // namespace quorvel::profile
