#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "limits/limits.h"
#include "points/point_source.h"
#include "solve/point_solver.h"
#include "write/summary.h"

// The forms of the results. Each writer is handed the rows one by one, as
// they are computed, and writes what it can of them at once into a sink;
// the summary comes at the end.

namespace quorvel::profile {

// One row of the output: the point as asked for and its field (with its
// status).
struct PointRow {
  AskedPoint asked;
  PointField field;
};

// Where a writer's text goes, piece by piece.
using TextSink = std::function<void(std::string_view)>;

class RowWriter {
 public:
  RowWriter() = default;
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;
  virtual ~RowWriter() = default;

  virtual void begin() = 0;
  // Appends the text of one row to `text`. Called for every row, in any
  // order and from any thread, beside the solve: the writers whose output
  // is a line per row make it here; the others make none.
  virtual void rowText(const PointRow& /*row*/, std::string& /*text*/) const {}
  // Each row, in order, for a writer that keeps what it needs of them.
  virtual void write(const PointRow& /*row*/) {}
  // The text rowText made of the rows handed to write since the last call.
  virtual void writeText(std::string_view /*text*/) {}
  virtual void end(const Summary& summary) = 0;
};

// The coordinates a run's rows give: a cross-section's x and y; near lines
// in three dimensions x, y in plan and z the height (`space`), then for a
// plan profile the distance along it (`along`). A run of lines in three
// dimensions shows its magnetic quantities alone, the components among
// them. With --corona (`corona`) the corona's quantities follow the
// electric ones.
struct PointColumns {
  bool space = false;
  bool along = false;
  bool corona = false;
  // Near lines in three dimensions with a voltage: the electric columns too.
  bool spaceElectric = false;
};

// The columns of statistics over time of a run with --loads, after every
// other quantity; none without. The time of a maximum is written as the
// load file gave its times: dates in ISO 8601 (UTC), or hours.
struct StatisticOutput {
  std::vector<StatisticColumn> columns;
  bool dates = false;
};

// The text of a statistic's cell at a point that holds its field's.
[[nodiscard]] std::string statisticText(const StatisticColumn& column, const PointStatistics& statistics, bool dates,
                                        bool roundTrip);

// An aligned table, one row per point: the resultant to hundredths of a mG
// and thousandths of a µT (the report's roundings), the axes to hundredths,
// the electric field's resultant and axes to thousandths of a kV/m, each
// field's limit ratio, the coordinates in `unit`, then the summary. A point
// without a field has the clause saying why in place of its values; one
// without an electric field only, in place of the electric values. Every column is wide enough
// for any figure (see values/number_text.h), with blanks between columns.
// Without `electric` (no conductor has a voltage), no electric column;
// with `corona` (--corona), the corona's columns after the electric ones,
// to tenths of a dB.
[[nodiscard]] std::unique_ptr<RowWriter> tableWriter(TextSink sink, Unit unit, LimitOn limitOn,
                                                     ConductorPhrases phrases = slotPhrases(), bool electric = true,
                                                     PointColumns points = {}, const StatisticOutput& statistics = {});

// Comma-separated values: a header naming each column with its unit (the
// coordinates, "x_ft,y_ft", the magnetic quantities of the quantity table,
// "conductor", its electric quantities, "status") and one row per point:
// the coordinates as asked for, in `unit`, and every stored single with 9
// significant digits; then the slot of the conductor the point is inside
// or too close to (0 for none), the electric field (doubles, 9 significant
// digits) and the status "ok", "inside-conductor", "beyond-range" or
// "below-ground". The values of a point without a field are NaN; below the
// ground the electric columns are empty. No summary.
// How the CSV writes its numbers and its conductor column: for the pole,
// 9 significant digits and the slot's number; for a section, round-trip
// digits and each conductor's name.
enum class CsvDigits { Single, RoundTrip };
struct CsvConductors {
  CsvDigits digits = CsvDigits::Single;
  std::vector<std::string> names;  // empty: the number
};
// With `points.corona` (--corona), the corona's columns come after the
// electric ones, before the status.
[[nodiscard]] std::unique_ptr<RowWriter> csvWriter(TextSink sink, Unit unit, CsvConductors conductors = {},
                                                   PointColumns points = {}, StatisticOutput statistics = {});

struct PlotSize {
  int width = 64;   // columns of the plotting area
  int height = 16;  // rows of the plotting area
  // The axis is a plan profile's distance along it, not a section's x.
  bool alongProfile = false;
};

// The unit the chart shows the magnetic field in.
struct PlotUnit {
  std::string_view label = "mG";
  double perMilligauss = 1;
};

// A chart of the maximum field (bars) and the resultant (a mark) along X,
// in `unit`, with labelled axes, a legend and the limit line when the limit
// falls within the chart. Unicode block characters and box drawing when
// `unicode`, plain ASCII otherwise. Throws ProfileError when the points do
// not span two or more distances X.
[[nodiscard]] std::string plotText(const std::vector<PointRow>& rows, const ExposureLimit& limit, Unit unit,
                                   PlotSize size, bool unicode, PlotUnit shown = {});

// The chart of the points, whose X in `unit` spans `span` (lowest,
// highest), then the summary. It keeps what each column of the chart needs
// of the rows as they come, and draws the chart when the last is in.
[[nodiscard]] std::unique_ptr<RowWriter> plotWriter(TextSink sink, const ExposureLimit& limit, Unit unit,
                                                    std::pair<double, double> span, PlotSize size, bool unicode,
                                                    PlotUnit shown = {});

// The text chart of several scenarios: the resultant of each along X on
// the same axes, drawn with its own mark (1, 2, ... 9, then A, B, ...),
// the first over the others where they meet, and a legend of the marks and
// the names. Each scenario's rows are kept column by column as they come,
// as the chart of one run keeps them.
class ScenarioPlot {
 public:
  ScenarioPlot(ExposureLimit limit, Unit unit, std::pair<double, double> span, PlotSize size, bool unicode,
               PlotUnit shown, std::vector<std::string> names);
  ScenarioPlot(const ScenarioPlot&) = delete;
  ScenarioPlot& operator=(const ScenarioPlot&) = delete;
  ~ScenarioPlot();

  void add(std::size_t scenario, const PointRow& row);
  [[nodiscard]] std::string text() const;

  // The mark the chart draws a scenario with.
  [[nodiscard]] static std::string mark(std::size_t scenario);

 private:
  struct Curves;
  ExposureLimit limit_;
  Unit unit_;
  std::pair<double, double> span_;
  PlotSize size_;
  bool unicode_;
  PlotUnit shown_;
  std::vector<std::string> names_;
  std::unique_ptr<Curves> curves_;
};

}  // namespace quorvel::profile
