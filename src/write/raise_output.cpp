/*
 * Turns the outcome of a search for the least raise into text: a sentence above the run's summary,
 * or a CSV header with one row. The entry point at the end picks the form, and small helpers
 * supply the wording that the sentence's three cases share. The raise and the fields are taken
 * from the outcome as they stand, only converted and formatted.
 */
#include "write/raise_output.h"

#include "values/number_text.h"

namespace quorvel::profile {

namespace {

// Three names A, B and C give: circuits "A", "B" and "C".
std::string circuitsNamed(const RaisePlan& plan) {
  std::string names;
  for (std::size_t i = 0; i < plan.circuits.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == plan.circuits.size() ? " and " : ", ") + ("\"" + plan.circuits[i] + "\"");
  }
  return (plan.circuits.size() == 1 ? "circuit " : "circuits ") + names;
}

// Where the field is held, and what to: the edge limits at the edges, or
// the limit at every point.
std::string heldWhere(const RaisePlan& plan) {
  return plan.atEdgeLimits ? "the field at the right-of-way edges" : "the field at every point of the run";
}

std::string heldTo(const RaisePlan& plan) { return plan.atEdgeLimits ? "its edge limit" : "its limit"; }

// A raise in the run's unit, and in meters beside feet.
std::string raiseLength(int centimetres, Unit unit) {
  // The divisor is a double so that the centimetres survive: 250 gives 2.5, where integer division
  // would give 2.
  const double meters = centimetres / 100.0;
  const std::string inMeters = fixedOrExponent(meters, 2) + " m";
  return unit == Unit::Feet ? fixedOrExponent(meters / kMetersPerFoot, 2) + " ft (" + inMeters + ")" : inMeters;
}

std::string headline(const ProfileRun& run, const RaiseOutcome& outcome) {
  const RaisePlan& plan = *run.raise;
  const std::string circuits = circuitsNamed(plan);
  // Tested first because the cases below dereference the raise. Empty means that no raise
  // suffices, 0 that none is needed.
  if (!outcome.centimetres) {
    return "No raise of " + circuits + " up to " + raiseLength(kMostRaiseCm, run.unit) + " brings " + heldWhere(plan) +
           " within " + heldTo(plan) + "; raised by " + raiseLength(kMostRaiseCm, run.unit) + ":\n";
  }
  if (*outcome.centimetres == 0) {
    return "No raise of " + circuits + " is needed: " + heldWhere(plan) + " is within " + heldTo(plan) +
           " as it stands:\n";
  }
  return "Raising " + circuits + " by " + raiseLength(*outcome.centimetres, run.unit) +
         " (the least, to 1 cm) brings " + heldWhere(plan) + " within " + heldTo(plan) + ":\n";
}

// The CSV's value of a field, or empty when the point has none.
std::string cell(const std::optional<double>& value) { return value ? shortest(*value) : std::string(); }

std::string csvText(const ProfileRun& run, const RaiseOutcome& outcome) {
  const LimitOn on = run.settings.limitOn;
  const std::string magneticName(quantity(checkedQuantity(false, on)).csvName);
  const std::string electricName(quantity(checkedQuantity(true, on)).csvName);
  std::string header = "raise_m";
  std::string row = outcome.centimetres ? shortest(*outcome.centimetres / 100.0) : std::string();
  if (run.row) {
    // Header and row grow in the same pass, so a missing value leaves an empty cell and the
    // columns stay aligned.
    for (std::size_t i = 0; i < outcome.edges.size(); ++i) {
      const std::string edge = "edge" + std::to_string(i + 1) + "_";
      header.append(",").append(edge).append(magneticName).append(",").append(edge).append(electricName);
      const PointField& f = outcome.edges[i].field;
      row += "," + cell(checkedValue(f, false, on)) + "," + cell(checkedValue(f, true, on));
    }
  } else {
    header += ",highest_" + magneticName + ",highest_" + electricName;
    // Magnetic before electric, as in the header. The summary is dereferenced unchecked, so it
    // must be set when run.row is not.
    for (const bool electric : {false, true}) {
      const std::optional<Summary::Highest> highest = outcome.summary->highestChecked(electric);
      row += "," + cell(highest ? std::optional(highest->value) : std::nullopt);
    }
  }
  return header + "\n" + row + "\n";
}

}  // namespace

// The table form needs both run.raise and outcome.summary set; the CSV form does not read
// run.raise.
std::string raiseText(const ProfileRun& run, const RaiseOutcome& outcome, bool csv) {
  if (csv) {
    return csvText(run, outcome);
  }
  return headline(run, outcome) + outcome.summary->text();
}

}  // namespace quorvel::profile
