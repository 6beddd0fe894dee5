/*
 * Runs the scenarios one after another and gathers what spans them all. Each row goes through a
 * block to the writer of its own run, then to a tap that feeds the shared chart, text plot and
 * value span; each summary goes to the comparison. Grid maps need the span of every scenario, so
 * their blocks hold the summary back until the loop is over and the colour levels are set. Choices
 * common to all are read from the first scenario, so the list must not be empty.
 */
#include "run/scenario_run.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "pictures/levels.h"
#include "values/csv_cell.h"
#include "write/conductor_report.h"
#include "write/edges_chart_output.h"
#include "write/picture_output.h"
#include "write/scenario_comparison.h"

namespace quorvel::profile {

namespace {

// One scenario's output: its rows handed to the writer of its own run, and
// to `tap` for what is drawn or compared over all the scenarios. A block
// whose picture waits for the others keeps its summary and is ended by
// `finish`, with its heading written then.
class ScenarioBlock : public RowWriter {
 public:
  ScenarioBlock(std::unique_ptr<RowWriter> inner, TextSink sink, std::string heading, bool waits,
                std::function<void(const PointRow&)> tap, std::function<void(const Summary&)> summarised)
      : inner_(std::move(inner)),
        sink_(std::move(sink)),
        heading_(std::move(heading)),
        waits_(waits),
        tap_(std::move(tap)),
        summarised_(std::move(summarised)) {}

  // A waiting block leaves its heading to `finish`, since the other scenarios would otherwise
  // write their output between the heading and the map.
  void begin() override {
    if (!waits_ && !heading_.empty()) {
      sink_(heading_);
    }
    inner_->begin();
  }
  void rowText(const PointRow& row, std::string& text) const override { inner_->rowText(row, text); }
  void write(const PointRow& row) override {
    inner_->write(row);
    tap_(row);
  }
  void writeText(std::string_view text) override { inner_->writeText(text); }
  // The summary is passed on at once even when the block waits, so the comparison is complete
  // before a waiting map is finished; the block keeps its own copy for `finish`.
  void end(const Summary& summary) override {
    summarised_(summary);
    if (waits_) {
      kept_.emplace(summary);
    } else {
      inner_->end(summary);
    }
  }

  // Does nothing for a block that did not wait, since only a waiting `end` fills `kept_`.
  void finish() {
    if (kept_) {
      if (!heading_.empty()) {
        sink_(heading_);
      }
      inner_->end(*kept_);
    }
  }

 private:
  std::unique_ptr<RowWriter> inner_;
  TextSink sink_;
  std::string heading_;
  bool waits_;
  std::function<void(const PointRow&)> tap_;
  std::function<void(const Summary&)> summarised_;
  std::optional<Summary> kept_;
};

// Writes nothing: the scenarios' own output when a picture takes standard
// output.
class NoOutput : public RowWriter {
 public:
  void begin() override {}
  void end(const Summary& /*summary*/) override {}
};

// The lowest and highest positive value of the field a map shows, over
// every scenario, in the field's own unit.
struct ValueSpan {
  double low = 0;
  double high = 0;
  bool any = false;

  void add(double value) {
    // The negated comparison turns away NaN along with zero and negatives; infinity needs its own
    // test.
    if (!(value > 0) || !std::isfinite(value)) {
      return;
    }
    low = any ? std::min(low, value) : value;
    high = any ? std::max(high, value) : value;
    any = true;
  }
};

}  // namespace

// Goes character by character, since a line may arrive split over several calls. For a scenario
// named A, the lines x,y and 1,2 become scenario,x,y and A,1,2 when `header` is true, and A,1,2
// alone when it is false.
TextSink scenarioColumn(TextSink sink, const std::string& name, bool header) {
  struct State {
    bool lineStart = true;
    bool inHeader = true;
  };
  // Held by shared pointer so that copies of the sink agree on where the line stands, and so that
  // the const call operator can change it.
  auto state = std::make_shared<State>();
  return [sink = std::move(sink), cell = csvCell(name) + ",", header, state](std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (state->lineStart) {
        state->lineStart = false;
        if (!state->inHeader) {
          out += cell;
        } else if (header) {
          out += "scenario,";
        }
      }
      if (!state->inHeader || header) {
        out += c;
      }
      if (c == '\n') {
        state->lineStart = true;
        state->inHeader = false;
      }
    }
    if (!out.empty()) {
      sink(out);
    }
  };
}

RunOutcome computeScenarios(std::vector<Scenario>& scenarios, const TextSink& sink, bool unicode,
                            const TextSink& pictureOutput, const ProgressHook& progress) {
  // A reference, so the changes made below to the first scenario's files and form show through it;
  // `csv` and `toOutput` are settled before them.
  const ProfileRun& first = scenarios.front().run;
  const bool grid = first.points.isGrid();
  const bool csv = first.form == OutputForm::Csv;
  const bool toOutput = std::any_of(first.pictures.files.begin(), first.pictures.files.end(),
                                    [](const PictureTarget& t) { return t.path == kStandardOutputName; });
  // A profile's chart: one picture of every scenario, the runs' own left out.
  std::unique_ptr<ScenarioChart> chart;
  if (!grid && !first.pictures.files.empty()) {
    std::vector<const ProfileRun*> runs;
    std::vector<std::string> names;
    for (const Scenario& scenario : scenarios) {
      runs.push_back(&scenario.run);
      names.push_back(scenario.name);
    }
    chart = scenarioChart(runs, names, first.pictures.files, pictureOutput ? pictureOutput : sink);
    for (Scenario& scenario : scenarios) {
      scenario.run.pictures.files.clear();
    }
    chart->begin();
  }
  // The text chart: one of every scenario after their summaries.
  std::unique_ptr<ScenarioPlot> plot;
  if (first.form == OutputForm::Plot) {
    std::vector<std::string> names;
    for (Scenario& scenario : scenarios) {
      names.push_back(scenario.name);
      // Each run then gives only its summary, leaving the chart to the shared plot.
      scenario.run.form = OutputForm::Summary;
    }
    plot = std::make_unique<ScenarioPlot>(first.limit, first.unit, first.points.spanX(first.unit),
                                          PlotSize{.alongProfile = first.points.isPlanProfile()}, unicode,
                                          first.microtesla ? PlotUnit{"µT", 0.1} : PlotUnit{}, names);
  }
  // A grid's maps wait for the colour scale of all the scenarios.
  const bool waits = grid && (first.form == OutputForm::Map || !first.pictures.files.empty());
  ScenarioComparison comparison(first.unit, first.settings.limitOn, first.microtesla, first.row, grid);
  // The bars of --edges-chart: every scenario's summary.
  checkEdgesChartFile(first);
  // Filled only when an edges chart is asked for; `writeEdgesChart` is called either way, with
  // empty lists otherwise.
  std::vector<std::string> names;
  std::vector<Summary> summaries;
  ValueSpan span;
  std::vector<std::unique_ptr<ScenarioBlock>> blocks;
  RunOutcome outcome;
  const std::size_t points = first.points.size();
  const std::size_t total = points * scenarios.size();
  for (std::size_t k = 0; k < scenarios.size(); ++k) {
    Scenario& scenario = scenarios[k];
    const TextSink blockSink = csv ? scenarioColumn(sink, scenario.name, k == 0) : sink;
    // When a picture takes standard output the rows are still computed and tapped; only the
    // scenario's own text is dropped.
    std::unique_ptr<RowWriter> inner =
        toOutput ? std::make_unique<NoOutput>() : writerFor(scenario.run, blockSink, unicode, pictureOutput);
    const std::string heading = csv || toOutput ? "" : (k == 0 ? "" : "\n") + ("Scenario " + scenario.name + "\n");
    const PictureField& field = *scenario.run.pictures.field;
    auto block = std::make_unique<ScenarioBlock>(
        std::move(inner), sink, heading, waits,
        [&, k](const PointRow& row) {
          if (chart) {
            chart->add(k, row);
          }
          if (plot) {
            plot->add(k, row);
          }
          if (waits) {
            span.add(field.value(row.field));
          }
        },
        [&](const Summary& summary) {
          comparison.add(scenario.name, summary);
          if (first.pictures.edgesChart) {
            names.push_back(scenario.name);
            summaries.push_back(summary);
          }
        });
    // An empty hook stays empty, as a wrapper around it would throw when called. With 3 scenarios
    // of 200 points, 50 done in the second is reported as 250 of 600.
    const ProgressHook counted =
        progress ? ProgressHook([&, k](std::size_t done, std::size_t /*of*/) { progress(k * points + done, total); })
                 : ProgressHook();
    const RunOutcome own = computeProfile(scenario.run, *block, counted);
    // One scenario is enough to set either flag, so a single one with nothing checked marks the
    // whole outcome.
    outcome.limitExceeded = own.limitExceeded || outcome.limitExceeded;
    outcome.checkedNone = own.checkedNone || outcome.checkedNone;
    // Kept beyond the loop because waiting blocks are finished after it.
    blocks.push_back(std::move(block));
  }
  if (waits) {
    // The picture files' contour maps span the field; the terminal's map
    // keeps the series within it.
    const auto levelsFor = first.pictures.files.empty() ? pictures::chooseLevels : pictures::spanningLevels;
    // The lowest and highest values stand for the whole span; if no positive finite value was
    // seen, the list is empty.
    const std::vector<double> levels =
        levelsFor(first.pictures.levels, span.any ? std::vector{span.low, span.high} : std::vector<double>{});
    // The levels must be in place before the blocks finish, as that is when the maps are
    // completed.
    for (Scenario& scenario : scenarios) {
      scenario.run.pictures.levels = levels;
    }
    for (const std::unique_ptr<ScenarioBlock>& block : blocks) {
      block->finish();
    }
  }
  if (chart) {
    chart->end();
  }
  writeEdgesChart(first, names, summaries);
  if (plot) {
    sink("\n" + plot->text());
  }
  // The table is left out where its text would mix with CSV rows or a picture.
  if (!csv && !toOutput) {
    sink(comparison.text());
  }
  return outcome;
}

std::string scenarioConductorReports(const std::vector<Scenario>& scenarios, bool csv) {
  if (scenarios.size() == 1) {
    return conductorReport(scenarios.front().run, csv);
  }
  std::string text;
  const TextSink append = [&text](std::string_view piece) { text += piece; };
  for (std::size_t k = 0; k < scenarios.size(); ++k) {
    const Scenario& scenario = scenarios[k];
    const std::string report = conductorReport(scenario.run, csv);
    if (csv) {
      // A new column sink per report begins again at a header line, which is kept for the first
      // scenario and dropped for the rest.
      scenarioColumn(append, scenario.name, k == 0)(report);
    } else {
      text += (k == 0 ? "" : "\n") + ("Scenario " + scenario.name + "\n") + report;
    }
  }
  return text;
}

}  // namespace quorvel::profile
