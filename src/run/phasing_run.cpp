#include "run/phasing_run.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/induced_currents.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

ShownArrangement shown(const PhasingReport& report, const ProfileRun& run, const phasing::ArrangementCode& code) {
  ShownArrangement arrangement;
  arrangement.code = code;
  arrangement.conductors =
      phasing::arranged(run.conductors.set, run.phasing->circuits, report.search.phases, arrangement.code);
  if (anyInduced(arrangement.conductors)) {
    (void)solveInducedCurrents(arrangement.conductors, report.request.earth);
  }
  arrangement.figures = phasing::arrangementFigures(report.request, arrangement.conductors);
  arrangement.objective = phasing::objectiveOf(arrangement.figures, report.request).value_or(0);
  return arrangement;
}

// The first code of the class of `code`.
phasing::ArrangementCode standing(const phasing::SearchResult& search, const phasing::ArrangementCode& code) {
  phasing::ArrangementCode first = code;
  for (const phasing::Relabelling& relabelling : search.relabellings) {
    first = std::min(first, phasing::relabelled(search.phases, relabelling, code));
  }
  return first;
}

// The asked points in metres, as the search takes them.
std::vector<std::array<double, 2>> pointsInMeters(const PhasingPlan& plan) {
  std::vector<std::array<double, 2>> points;
  points.reserve(plan.points.size());
  for (const AskedPoint& point : plan.points) {
    points.push_back({point.x.in(Unit::Meters), point.y.in(Unit::Meters)});
  }
  return points;
}

// The search asked for by the run, over the report's points.
void fillRequest(phasing::SearchRequest& request, const ProfileRun& run, const PhasingReport& report) {
  const PhasingPlan& plan = *run.phasing;
  request.conductors = run.conductors.set;
  request.circuits = plan.circuits;
  request.points = report.points;
  request.fallbackRadiusM = static_cast<double>(run.settings.radiusM);
  request.earth = run.earth;
  request.objective = plan.objective;
  request.value = run.settings.limitOn == LimitOn::Max ? phasing::FieldValue::Max : phasing::FieldValue::Resultant;
  request.limitMg = static_cast<double>(run.limit.milligauss);
  request.limitKvM = run.limit.electric.kvPerM;
  request.best = kBestShown;
  // Named as a plain run's messages name them, with their FILE:LINE.
  request.conductorNamed = [&run](std::size_t i) {
    const std::string& origin = run.conductors.origins[i];
    return run.conductors.phrases[i] + (origin.empty() ? "" : " (" + origin + ")");
  };
}

// The search, its refusals worded as the option's; refused too when no
// point has a field to keep low.
phasing::SearchResult searchOrRefuse(const phasing::SearchRequest& request,
                                     const std::function<void(std::size_t, std::size_t)>& progress) {
  phasing::SearchResult search;
  try {
    search = phasing::searchPhasing(request, [&progress](std::uint64_t done, std::uint64_t total) {
      if (progress) {
        progress(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
      }
    });
  } catch (const std::runtime_error& refused) {
    // Conductors the search cannot take are refused as a plain run's are.
    throw ProfileError(std::string("--optimise-phasing: ") + refused.what());
  }
  if (!search.found || search.best.empty()) {
    throw ProfileError(std::string("--optimise-phasing: no point has ") +
                       (request.objective == phasing::Objective::Electric ? "an electric field" : "a field") +
                       " to keep low");
  }
  return search;
}

// The present arrangement and the best ones, each shown nearest the present.
void showArrangements(PhasingReport& report, const ProfileRun& run) {
  report.present = shown(report, run, report.search.present);
  report.present.present = true;
  const phasing::ArrangementCode presentClass = standing(report.search, report.search.present);
  for (const phasing::RankedArrangement& ranked : report.search.best) {
    ShownArrangement best = shown(report, run, phasing::closestToPresent(report.search, ranked.code));
    best.present = ranked.code == presentClass;
    report.best.push_back(std::move(best));
  }
}

// The objective's limit in its own unit; a weighted objective's is 1.
double objectiveLimit(const phasing::SearchRequest& request) {
  return request.objective == phasing::Objective::Magnetic   ? request.limitMg
         : request.objective == phasing::Objective::Electric ? request.limitKvM
                                                             : 1;
}

}  // namespace

PhasingReport optimisePhasing(const ProfileRun& run, const std::function<void(std::size_t, std::size_t)>& progress) {
  PhasingReport report;
  report.points = pointsInMeters(*run.phasing);
  fillRequest(report.request, run, report);
  report.search = searchOrRefuse(report.request, progress);
  showArrangements(report, run);
  report.limitExceeded = !report.best.empty() && report.best.front().objective > objectiveLimit(report.request);
  return report;
}

}  // namespace quorvel::profile
