/*
 * Groups a run's conductors into circuits and builds the plan for a search over phasings, refusing
 * the runs that search cannot take. phasingPlan first turns away clashing options, then settles
 * where the field is taken, groups the conductors through runCircuits, and checks their currents
 * and the size of the search before it copies the run's own points. Each refusal is a ProfileError
 * that opens with the option's name. The run is only read, so it must already hold its points,
 * conductors and limits.
 */
#include "plan/phasing_plan.h"

#include <algorithm>
#include <array>

#include "plan/options.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

constexpr std::string_view kOption = "--optimise-phasing";

[[noreturn]] void refuse(const std::string& reason) { throw ProfileError(std::string(kOption) + ": " + reason); }

// The pole's slots that are rephased, as circuits: the first and last
// slot of each.
constexpr std::array<std::array<int, 2>, 3> kPoleCircuits{{{1, 3}, {4, 6}, {7, 9}}};

// The slot of a conductor of the pole (its name pole-N, from no file), or 0.
int poleSlot(const Conductor& c, const std::string& origin) {
  if (!origin.empty() || !c.circuit.empty() || !c.name.starts_with("pole-")) {
    return 0;
  }
  const std::string number = c.name.substr(5);
  // Two digits at most keep std::stoi from overflowing: pole-7 gives 7, while pole-, pole-x and
  // pole-123 give 0, which lies in no range of kPoleCircuits.
  return number.size() <= 2 && !number.empty() && std::all_of(number.begin(), number.end(), ::isdigit)
             ? std::stoi(number)
             : 0;
}

}  // namespace

std::vector<phasing::Circuit> runCircuits(const std::vector<Conductor>& conductors,
                                          const std::vector<std::string>& origins) {
  std::vector<phasing::Circuit> circuits;
  const auto add = [&circuits](const std::string& name, std::size_t i) {
    auto found =
        std::find_if(circuits.begin(), circuits.end(), [&name](const phasing::Circuit& c) { return c.name == name; });
    if (found == circuits.end()) {
      circuits.push_back({name, {}});
      // push_back may move the vector's storage, so the iterator is taken anew before it is used.
      found = circuits.end() - 1;
    }
    found->conductors.push_back(i);
  };
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const Conductor& c = conductors[i];
    if (!c.circuit.empty()) {
      add(c.circuit, i);
      continue;
    }
    const int slot = poleSlot(c, i < origins.size() ? origins[i] : std::string());
    // Slot 5 joins "pole 4-6"; slot 0 and slots above 9 match no range, so those conductors belong
    // to no circuit.
    for (const auto& [first, last] : kPoleCircuits) {
      if (slot >= first && slot <= last) {
        add("pole " + std::to_string(first) + "-" + std::to_string(last), i);
      }
    }
  }
  return circuits;
}

std::optional<PhasingPlan> phasingPlan(std::optional<phasing::Objective> objective, bool picturesAsked,
                                       const ProfileRun& run) {
  if (!objective) {
    return std::nullopt;
  }
  PhasingPlan plan;
  plan.objective = *objective;
  if (run.conductorReport) {
    refuse("cannot be combined with --conductors");
  }
  if (run.edgeLimit.any()) {
    refuse("checks the limit of the field kept lowest: it cannot be combined with --edge-limit");
  }
  // prepareOutput calls this before preparePictures fills run.pictures.files, so picturesAsked is
  // what reveals a picture file here.
  if (run.form == OutputForm::Plot || run.form == OutputForm::Map || !run.pictures.files.empty() || picturesAsked) {
    refuse("shows arrangements instead of points: it cannot be combined with --plot, --map, --svg, --png or --pdf");
  }
  if (run.row) {
    if (run.points.size() != 0) {
      refuse(
          "with --row the field is taken at the right-of-way edges: --at, --from, --to, --step and --grid "
          "cannot be given too");
    }
    plan.atEdges = true;
    plan.points.assign(run.row->begin(), run.row->end());
  } else if (run.points.size() == 0) {
    refuse("needs --row X1,X2, or points (--at, --from, --to and --step, or --grid), to take the field at");
  }
  plan.circuits = runCircuits(run.conductors.set, run.conductors.origins);
  // The search moves a phase's current with its voltage, one angle each.
  for (std::size_t i = 0; i < run.conductors.set.size(); ++i) {
    // This covers the whole set, including conductors in no circuit, whereas the induced-current
    // check below looks only at members of circuits.
    const Conductor& c = run.conductors.set[i];
    if (c.currentPhaseDeg || c.amps < 0) {
      refuse(run.conductors.phrases[i] +
             " has a current at an angle of its own (column current_phase, or amps below 0): " +
             "the search moves each current with its voltage");
    }
  }
  for (const phasing::Circuit& circuit : plan.circuits) {
    for (const std::size_t i : circuit.conductors) {
      if (run.conductors.set[i].induced) {
        refuse(run.conductors.phrases[i] + " of circuit \"" + circuit.name +
               "\" is a grounded wire whose current is induced: it cannot be rephased");
      }
    }
  }
  // The points are counted here and copied only after searchRefusal has accepted the search, so a
  // refused run never pays for the copy.
  const std::size_t pointCount = plan.atEdges ? plan.points.size() : run.points.size();
  if (const std::optional<std::string> refusal =
          phasing::searchRefusal(run.conductors.set, plan.circuits, pointCount)) {
    refuse(*refusal);
  }
  if (!plan.atEdges) {
    plan.points.reserve(pointCount);
    for (std::size_t i = 0; i < pointCount; ++i) {
      plan.points.push_back(run.points.at(i));
    }
  }
  return plan;
}

}  // namespace quorvel::profile
