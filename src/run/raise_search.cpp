#include "run/raise_search.h"

#include <utility>

#include "solve/grounded_wires.h"
#include "solve/section_solver.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// The run's conductors with those of the plan `centimetres` higher, and
// the section they make; nothing when they cannot make one (a raised
// conductor meeting another).
RunConductors raisedConductors(const ProfileRun& run, int centimetres) {
  RunConductors raised = run.conductors;
  const double raiseM = centimetres / 100.0;
  for (const std::size_t i : run.raise->conductors) {
    raised.set[i].yM += raiseM;
  }
  return raised;
}

std::optional<SectionSolver> raisedSolver(const ProfileRun& run, int centimetres) {
  RunConductors raised = raisedConductors(run, centimetres);
  try {
    induceCurrents(raised, run.earth);
    return SectionSolver(preparedSection(raised, static_cast<double>(run.settings.radiusM)), run.settings);
  } catch (const ProfileError&) {
    return std::nullopt;
  }
}

bool within(const std::optional<double>& value, double limit) { return value && *value <= limit; }

// Whether the field at a point is within what the plan holds it to: each
// edge limit at an edge, or else both fields' limits.
bool isWithin(const ProfileRun& run, const PointField& field) {
  const LimitOn on = run.settings.limitOn;
  if (run.raise->atEdgeLimits) {
    const EdgeLimit& edge = run.edgeLimit;
    return (!edge.magnetic || within(checkedValue(field, false, on), edge.magnetic->milligauss)) &&
           (!edge.electric || within(checkedValue(field, true, on), edge.electric->kvPerM));
  }
  return within(checkedValue(field, false, on), run.limit.milligauss) &&
         within(checkedValue(field, true, on), run.limit.electric.kvPerM);
}

bool bringsWithin(const ProfileRun& run, const SectionSolver& solver) {
  for (const AskedPoint& point : run.raise->points) {
    if (!isWithin(run, solver.solve(point))) {
      return false;
    }
  }
  return true;
}

// The run's summary and edges at a raise, as the plain run would show them.
void summarise(const ProfileRun& run, const SectionSolver& solver, RaiseOutcome& outcome) {
  Summary summary(run.limit, run.settings.limitOn, run.unit, run.conductors.phrases, run.microtesla);
  summary.setEdgeLimit(run.edgeLimit);
  if (run.check) {
    summary.nameStretches();
  }
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    const AskedPoint point = run.points.at(i);
    summary.add(PointRow{point, solver.solve(point)});
  }
  if (run.row) {
    for (const AskedPoint& edge : *run.row) {
      outcome.edges.push_back(PointRow{edge, solver.solve(edge)});
      summary.addEdge(outcome.edges.back());
    }
  }
  outcome.summary = std::move(summary);
}

}  // namespace

RaiseOutcome findClearance(const ProfileRun& run) {
  RaiseOutcome outcome;
  std::optional<SectionSolver> last;
  for (int centimetres = 0; centimetres <= kMostRaiseCm; ++centimetres) {
    std::optional<SectionSolver> solver = raisedSolver(run, centimetres);
    if (!solver) {
      continue;
    }
    if (bringsWithin(run, *solver)) {
      outcome.centimetres = centimetres;
      outcome.conductors = raisedConductors(run, centimetres).set;
      summarise(run, *solver, outcome);
      return outcome;
    }
    last = std::move(solver);
  }
  if (const std::optional<SectionSolver> highest = raisedSolver(run, kMostRaiseCm)) {
    summarise(run, *highest, outcome);
  } else if (last) {
    summarise(run, *last, outcome);
  }
  return outcome;
}

}  // namespace quorvel::profile
