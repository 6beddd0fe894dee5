#pragma once

#include <string>
#include <vector>

#include "plan/scenarios.h"
#include "run/profile_run.h"
#include "write/output.h"

// Several scenarios on the same points: each run in turn as it would run
// alone, its rows streamed as they are computed, then what compares them.

namespace quorvel::profile {

// Runs the scenarios one after another, the progress counted over all of
// them (scenarios x points). The table and the summary are a block per
// scenario headed "Scenario NAME", and with --plot the summaries are
// followed by one text chart of every scenario; the CSV has a first column
// `scenario` and one header; the maps of a grid (--map, and the pictures,
// each to its scenario's file) wait until every scenario is in, to be drawn
// on one colour scale; the chart of a profile is one picture with a curve
// per scenario. Then, but for the CSV and a picture on standard output,
// the table comparing the scenarios. A limit is exceeded when it is in any
// scenario.
RunOutcome computeScenarios(std::vector<Scenario>& scenarios, const TextSink& sink, bool unicode,
                            const TextSink& pictureOutput, const ProgressHook& progress);

// --conductors for every scenario: a block each, headed by its name, or
// one CSV with a first column `scenario`; for one, its report as it is.
[[nodiscard]] std::string scenarioConductorReports(const std::vector<Scenario>& scenarios, bool csv);

// --line-constants of each scenario, as scenarioConductorReports gives them.
[[nodiscard]] std::string scenarioLineConstants(const std::vector<Scenario>& scenarios, bool csv);

// A sink that writes a first cell on every line of the CSV written into it:
// "scenario" on the header when `header`, else the header dropped, and
// `name` (quoted where it has to be) on every row.
[[nodiscard]] TextSink scenarioColumn(TextSink sink, const std::string& name, bool header);

}  // namespace quorvel::profile
