#include "write/picture_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/line_model.h"
#include "pictures/cairo_output.h"
#include "pictures/contour_map.h"
#include "pictures/heat_map.h"
#include "pictures/levels.h"
#include "pictures/profile_chart.h"
#include "pictures/two_field_chart.h"
#include "pictures/value_grid.h"
#include "solve/point_quantities.h"
#include "values/number_text.h"
#include "write/picture_file.h"
#include "write/plan_features.h"

namespace quorvel::profile {

namespace {

constexpr double kFeetPerMeter = 1 / kMetersPerFoot;

pictures::LengthUnit lengthUnit(Unit unit) {
  return unit == Unit::Feet ? pictures::LengthUnit{"ft", kFeetPerMeter} : pictures::LengthUnit{"m", 1};
}

// The unit the field of a picture is shown in, and what a value in the
// field's own unit (mG, kV/m) is multiplied by for it: --b-unit uT shows
// the magnetic field in µT, with mG beside it where there is room.
struct ShownUnit {
  pictures::ValueUnit unit;
  double factor = 1;
};

ShownUnit shownUnit(const ProfileRun& run, const PictureField& field) {
  if (!field.electric && !field.corona && run.microtesla) {
    return {{"\u00b5T", "mG", 1 / field.secondFactor}, field.secondFactor};
  }
  return {{std::string(field.unit), std::string(field.secondUnit), field.secondFactor}, 1};
}

ShownUnit shownUnit(const ProfileRun& run) { return shownUnit(run, *run.pictures.field); }

// The limit in the unit of the field a picture shows; none for the
// corona's quantities.
std::optional<double> limitOf(const ProfileRun& run, const PictureField& field) {
  if (field.corona) {
    return std::nullopt;
  }
  const double limit = field.electric ? run.limit.electric.kvPerM : static_cast<double>(run.limit.milligauss);
  return limit * shownUnit(run, field).factor;
}

std::optional<double> limitOf(const ProfileRun& run) { return limitOf(run, *run.pictures.field); }

std::vector<double> levelsOf(const ProfileRun& run) {
  std::vector<double> levels = run.pictures.levels;
  for (double& level : levels) {
    level *= shownUnit(run).factor;
  }
  return levels;
}

// The step of the levels of a map in decibels, and the most levels it may
// have before the step doubles: a 1-2-5 series is a poor set of levels for
// a logarithmic quantity, whose differences of a few dB are what matter.
constexpr double kDecibelStep = 5;
constexpr std::size_t kMostDecibelLevels = 16;

// The levels of a grid's map: those given; for a corona quantity without
// them, every 5 dB (or 10, 20, ...) from the multiple at or below the
// lowest positive value up to the highest; else none, for the 1-2-5 series.
std::vector<double> levelsOf(const ProfileRun& run, const pictures::ValueGrid& grid) {
  if (!run.pictures.field->corona || !run.pictures.levels.empty()) {
    return levelsOf(run);
  }
  double lowest = std::numeric_limits<double>::infinity();
  double highest = 0;
  for (const double value : grid.values()) {
    if (std::isfinite(value) && value > 0) {
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  if (!(highest > 0)) {
    return {};
  }
  double step = kDecibelStep;
  while ((highest - lowest) / step + 1 > static_cast<double>(kMostDecibelLevels)) {
    step *= 2;
  }
  std::vector<double> levels;
  const double first = std::max(step, std::floor(lowest / step) * step);
  for (int k = 0; first + k * step <= highest; ++k) {
    levels.push_back(first + k * step);
  }
  return levels;
}

// Every conductor in use, named by its slot on the pole or by its name in a
// section, with what makes the field shown: for the magnetic field its
// phase and current (hollow without current; the pole's neutral carries
// the return current); for the electric field its voltage (hollow when
// grounded or shielded).
std::vector<pictures::ConductorMark> conductorMarks(const ProfileRun& run, bool electric) {
  const bool pole = !run.section;
  std::vector<pictures::ConductorMark> marks;
  for (std::size_t i = 0; i < run.conductors.set.size(); ++i) {
    const Conductor& c = run.conductors.set[i];
    const int slot = static_cast<int>(i) + 1;
    const std::string role = !pole                      ? ""
                             : slot == kNeutralSlot     ? "neutral, "
                             : slot == kUndergroundSlot ? "underground cable, "
                                                        : "";
    pictures::ConductorMark mark{c.xM, c.yM, pole ? std::to_string(slot) : c.name, "", true};
    if (electric) {
      mark.detail = role + (c.shielded            ? std::string("shielded")
                            : c.kvLineToLine == 0 ? std::string("grounded")
                                                  : formatted("%g kV", c.kvLineToLine));
      mark.carries = !c.shielded && c.kvLineToLine != 0;
    } else {
      // A current the run works out (a grounded wire's, the pole's return
      // current) is written as the summary rounds it; a typed one as typed.
      const bool computed = c.induced || (pole && (slot == kNeutralSlot || slot == kUndergroundSlot));
      mark.detail = role + (computed ? formatted("%.1f A at %.1f\u00b0", c.amps, c.phaseDeg)
                                     : formatted("%g\u00b0, %g A", c.phaseDeg, c.amps));
      mark.carries = c.amps != 0;
    }
    marks.push_back(std::move(mark));
  }
  return marks;
}

std::vector<pictures::ConductorMark> conductorMarks(const ProfileRun& run) {
  return conductorMarks(run, run.pictures.field->electric || run.pictures.field->corona);
}

// The direction the cross-section is seen from. The pole's X is minus the
// arm, so its left conductors, whose arms are negative, are on the right; a
// section's X is its own.
std::string viewNote(const ProfileRun& run) {
  if (run.space) {
    const std::optional<AskedLength> height = std::get<PointGrid>(run.points.shape()).height;
    const std::string unit = run.unit == Unit::Feet ? "ft" : "m";
    return "Seen from above, the north up: the field " + (height ? pictures::groupedText(height->in(run.unit)) : "") +
           " " + unit + " above the ground.";
  }
  const double k = run.pictures.verticalScale;
  const std::string enlarged = k == 1 ? "" : " Heights drawn " + pictures::groupedText(k) + " times enlarged.";
  if (run.section) {
    return "Seen looking along the line: x across it as the section gives it, height above the ground." + enlarged;
  }
  return "Seen looking along the line, with its left side on the right: x as in the profile (x = -arm), "
         "height above the ground." +
         enlarged;
}

// The conductors sketched above a profile's chart with --show-section:
// named, each with its phase and current.
std::vector<pictures::ConductorMark> sectionSketch(const ProfileRun& run) {
  if (!run.pictures.showSection) {
    return {};
  }
  return conductorMarks(run, false);
}

// The values of the chosen field over the grid, filled row by row.
class GridValues {
 public:
  explicit GridValues(const ProfileRun& run) : field_(*run.pictures.field), factor_(shownUnit(run).factor) {
    std::vector<double> xs;
    std::vector<double> ys;
    const GridAxis& columns = run.points.gridColumns();
    const GridAxis& rows = run.points.gridRows();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      xs.push_back(columns.value(i).in(Unit::Meters));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ys.push_back(rows.value(i).in(Unit::Meters));
    }
    grid_ = pictures::ValueGrid(std::move(xs), std::move(ys));
  }

  void add(const PointRow& row) {
    const std::size_t across = grid_.columns();
    grid_.at(next_ % across, next_ / across) = field_.value(row.field) * factor_;
    ++next_;
  }

  [[nodiscard]] const pictures::ValueGrid& grid() const { return grid_; }

 private:
  const PictureField& field_;
  double factor_;
  pictures::ValueGrid grid_;
  std::size_t next_ = 0;
};

class MapWriter : public RowWriter {
 public:
  MapWriter(TextSink sink, const ProfileRun& run, bool unicode)
      : sink_(std::move(sink)), run_(run), values_(run), unicode_(unicode), look_(run.pictures.look) {
    options_.mode = run.pictures.look.mode;
    options_.halfBlocks = unicode;
    options_.width = run.pictures.look.width;
    options_.limit = limitOf(run);
    options_.plan = run.space.has_value();
    if (!options_.plan) {
      options_.conductors = conductorMarks(run);
    }
    options_.unit = lengthUnit(run.unit);
    options_.valueUnit = shownUnit(run).unit;
    title_ = run.pictures.title;
  }

  void begin() override {}
  void write(const PointRow& row) override { values_.add(row); }
  void end(const Summary& summary) override {
    // The levels as they are now: scenarios share theirs once all are in.
    options_.levels = levelsOf(run_, values_.grid());
    const std::string map = titleLines() + pictures::heatMap(values_.grid(), options_);
    if (look_.note) {
      if (const std::optional<std::string> note =
              tooSmallNote(static_cast<std::size_t>(std::count(map.begin(), map.end(), '\n')), look_.rows)) {
        look_.note(*note);
      }
    }
    sink_(unicode_ ? map : asciiMap(map));
    sink_(summary.text());
  }

 private:
  // The title, broken after its "; " when it is wider than the map may be.
  [[nodiscard]] std::string titleLines() const {
    const std::size_t breakAt = title_.find("; ");
    if (characters(title_) <= static_cast<std::size_t>(options_.width) || breakAt == std::string::npos) {
      return title_ + "\n";
    }
    return title_.substr(0, breakAt + 1) + "\n" + title_.substr(breakAt + 2) + "\n";
  }

  static std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  // The map's few characters beyond ASCII, for a locale without UTF-8
  // (whose micro sign the program's output writes as "u").
  static std::string asciiMap(std::string map) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kAscii{
        {{"\u2265", ">="}, {"\u2588", "#"}, {"\u25cf", "O"}, {"\u2022", "*"}, {"\u2580", "^"}, {"\u2584", "_"}}};
    for (const auto& [from, to] : kAscii) {
      for (std::size_t at = map.find(from); at != std::string::npos; at = map.find(from, at + to.size())) {
        map.replace(at, from.size(), to);
      }
    }
    return map;
  }

  TextSink sink_;
  const ProfileRun& run_;
  GridValues values_;
  bool unicode_;
  const MapLook& look_;
  pictures::HeatMapOptions options_;
  std::string title_;
};

class SummaryWriter : public RowWriter {
 public:
  explicit SummaryWriter(TextSink sink) : sink_(std::move(sink)) {}
  void begin() override {}
  void write(const PointRow&) override {}
  void end(const Summary& summary) override { sink_(summary.text()); }

 private:
  TextSink sink_;
};

// What the chart of a profile keeps of its curves: for each of a few
// columns narrower than a pixel, the first and the last point, those with
// the lowest and the highest value of each curve, and the first point
// without a field (which breaks the curves), in the order they came. The
// lines drawn through them look as the lines through every point would,
// and a profile of a million points keeps no more than one of ten thousand.
class ChartCurves {
 public:
  ChartCurves(std::pair<double, double> span, int columns)
      : left_(span.first), width_(span.second - span.first), columns_(columns) {}

  // The next point of the profile, from the lowest X to the highest.
  void add(double x, double resultant, double maximum) {
    const double place = width_ > 0 ? std::floor((x - left_) / width_ * columns_) : 0;
    const long column = static_cast<long>(std::clamp(place, 0.0, static_cast<double>(columns_ - 1)));
    if (column != column_) {
      flush();
      column_ = column;
    }
    const Kept point{x, resultant, maximum, count_++};
    if (!first_) {
      first_ = point;
    }
    last_ = point;
    if (std::isnan(resultant)) {
      if (!gap_) {
        gap_ = point;
      }
      return;
    }
    const auto keep = [&point](std::optional<Kept>& kept, bool better) {
      if (!kept || better) {
        kept = point;
      }
    };
    keep(lowestResultant_, lowestResultant_ && resultant < lowestResultant_->resultant);
    keep(highestResultant_, highestResultant_ && resultant > highestResultant_->resultant);
    keep(lowestMaximum_, lowestMaximum_ && maximum < lowestMaximum_->maximum);
    keep(highestMaximum_, highestMaximum_ && maximum > highestMaximum_->maximum);
  }

  // Keeps what is left of the last column, once the last point is in.
  void finish() { flush(); }

  // The points kept of the curves, in the order they came.
  struct Kept {
    double x, resultant, maximum;
    std::size_t order;
  };
  [[nodiscard]] const std::vector<Kept>& kept() const { return curves_; }

 private:
  void flush() {
    std::array<std::optional<Kept>*, 7> roles{
        &first_, &last_, &gap_, &lowestResultant_, &highestResultant_, &lowestMaximum_, &highestMaximum_};
    std::vector<Kept> kept;
    for (std::optional<Kept>* role : roles) {
      if (*role && std::none_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.order == (*role)->order; })) {
        kept.push_back(**role);
      }
      role->reset();
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });
    curves_.insert(curves_.end(), kept.begin(), kept.end());
  }

  double left_;
  double width_;
  int columns_;
  long column_ = -1;
  std::size_t count_ = 0;
  std::optional<Kept> first_, last_, gap_, lowestResultant_, highestResultant_, lowestMaximum_, highestMaximum_;
  std::vector<Kept> curves_;
};

// The columns the chart of a profile keeps its curves in: four to a pixel
// of the picture's width.
constexpr int kCurveColumnsPerPixel = 4;

// The picture's layout size: --size at --dpi, as pixels at the drawing's
// 96 per inch.
std::optional<std::array<double, 2>> layoutSize(const ProfileRun& run) {
  if (!run.pictures.size) {
    return std::nullopt;
  }
  const double scale = pictures::kDrawingDpi / run.pictures.dpi;
  return std::array<double, 2>{(*run.pictures.size)[0] * scale, (*run.pictures.size)[1] * scale};
}

// The options of a profile's chart.
pictures::ProfilePictureOptions chartOptions(const ProfileRun& run) {
  pictures::ProfilePictureOptions options;
  options.title = run.pictures.title;
  const PictureField& field = *run.pictures.field;
  options.quantity = field.corona ? std::string(field.label) : field.electric ? "electric field" : "magnetic field";
  options.logarithmic = run.pictures.logarithmic;
  options.limit = limitOf(run);
  if (run.row) {
    options.rightOfWay = std::pair{(*run.row)[0].x.in(Unit::Meters), (*run.row)[1].x.in(Unit::Meters)};
  }
  options.unit = lengthUnit(run.unit);
  options.valueUnit = shownUnit(run).unit;
  if (run.points.isPlanProfile()) {
    options.distanceName = "distance along the profile";
  }
  options.section = sectionSketch(run);
  if (const std::optional<std::array<double, 2>> size = layoutSize(run)) {
    options.width = (*size)[0];
    options.height = (*size)[1];
  }
  return options;
}

// The chart of both fields: the two curves kept, the edges' values from
// the summary.
pictures::Drawing bothFieldsChart(const ProfileRun& run, const std::vector<double>& xs, std::vector<double> magnetic,
                                  std::vector<double> electric, const Summary& summary) {
  const PictureField& electricField = *pictureFieldNamed("e-resultant");
  const ShownUnit magneticUnit = shownUnit(run);
  pictures::TwoFieldCurves curves{
      xs,
      {std::move(magnetic), magneticUnit.unit, limitOf(run)},
      {std::move(electric), shownUnit(run, electricField).unit, limitOf(run, electricField)}};
  pictures::TwoFieldOptions options;
  options.title = run.pictures.title;
  options.unit = lengthUnit(run.unit);
  options.section = sectionSketch(run);
  if (const std::optional<std::array<double, 2>> size = layoutSize(run)) {
    options.width = (*size)[0];
    options.height = (*size)[1];
  }
  const std::vector<PointField>& edges = summary.edgeFields();
  for (std::size_t k = 0; run.row && k < edges.size() && k < run.row->size(); ++k) {
    options.edges.push_back({(*run.row)[k].x.in(Unit::Meters),
                             valueOrNaN(quantity(Quantity::Resultant), edges[k]) * magneticUnit.factor,
                             valueOrNaN(quantity(Quantity::EResultant), edges[k])});
  }
  return pictures::twoFieldChart(curves, options);
}

// Writes the picture to each file, or to `output` for the one asked for as
// "-".
void writePictures(const pictures::Drawing& drawing, const std::vector<PictureTarget>& files, double dpi,
                   const TextSink& output) {
  for (const PictureTarget& target : files) {
    const std::string bytes = encodedPicture(drawing, target.format, dpi);
    if (target.path == kStandardOutputName) {
      output(bytes);
    } else {
      writePictureFile(target.path, [&bytes](FileSink& file) { file.write(bytes); });
    }
  }
}

// The pictures of the run, each to its file, or the one asked for as "-"
// to standard output in place of any other output.
class PictureFilesWriter : public RowWriter {
 public:
  PictureFilesWriter(std::unique_ptr<RowWriter> inner, const ProfileRun& run, TextSink output)
      : inner_(std::move(inner)), run_(run), factor_(shownUnit(run).factor), output_(std::move(output)) {
    if (run.points.isGrid()) {
      values_.emplace(run);
    } else {
      const std::optional<std::array<double, 2>> size = layoutSize(run);
      const double width = size ? (*size)[0] : pictures::ProfilePictureOptions{}.width;
      curves_.emplace(run.points.spanX(Unit::Meters), static_cast<int>(width) * kCurveColumnsPerPixel);
    }
  }

  void begin() override {
    for (const PictureTarget& target : run_.pictures.files) {
      if (target.path != kStandardOutputName) {
        checkPictureFile(target.option, target.path);
      }
    }
    if (output_) {
      return;
    }
    inner_->begin();
  }

  void write(const PointRow& row) override {
    if (values_) {
      values_->add(row);
    } else {
      // The chart's two curves: the resultant and the maximum of the field
      // shown (NaN where the point has none).
      // With both fields, the magnetic and the electric resultant.
      const bool electric = run_.pictures.field->electric;
      const bool both = run_.pictures.bothFields;
      if (run_.pictures.field->corona) {
        // One curve, the quantity itself.
        const double value = run_.pictures.field->value(row.field);
        curves_->add(row.asked.x.in(Unit::Meters), value, value);
        if (!output_) {
          inner_->write(row);
        }
        return;
      }
      const QuantityRow& resultant = quantity(electric ? Quantity::EResultant : Quantity::Resultant);
      const QuantityRow& maximum = quantity(both ? Quantity::EResultant : electric ? Quantity::EMax : Quantity::Max);
      curves_->add(row.asked.axis(Unit::Meters), valueOrNaN(resultant, row.field) * factor_,
                   valueOrNaN(maximum, row.field) * (both ? 1 : factor_));
    }
    if (!output_) {
      inner_->write(row);
    }
  }

  void rowText(const PointRow& row, std::string& text) const override {
    if (!output_) {
      inner_->rowText(row, text);
    }
  }

  void writeText(std::string_view text) override {
    if (!output_) {
      inner_->writeText(text);
    }
  }

  void end(const Summary& summary) override {
    if (curves_) {
      curves_->finish();
    }
    const pictures::Drawing drawing = picture(summary);
    writePictures(drawing, run_.pictures.files, run_.pictures.dpi, output_);
    if (output_) {
      return;
    }
    inner_->end(summary);
  }

 private:
  [[nodiscard]] pictures::Drawing picture(const Summary& summary) const {
    if (values_) {
      pictures::GridPictureOptions options;
      options.title = run_.pictures.title;
      options.levels = levelsOf(run_, values_->grid());
      options.limit = limitOf(run_);
      options.unit = lengthUnit(run_.unit);
      options.valueUnit = shownUnit(run_).unit;
      options.viewNote = viewNote(run_);
      if (run_.space) {
        options.plan = planFeaturesOf(run_.spaceConductors, run_.towerLines, run_.towers, run_.footprints);
      } else {
        options.conductors = conductorMarks(run_);
      }
      options.verticalScale = run_.pictures.verticalScale;
      if (const std::optional<std::array<double, 2>> size = layoutSize(run_)) {
        options.width = (*size)[0];
        options.height = (*size)[1];
      }
      return pictures::contourMap(values_->grid(), options);
    }
    const pictures::ProfilePictureOptions options = chartOptions(run_);
    std::vector<double> xs;
    std::vector<double> resultant;
    std::vector<double> maximum;
    for (const ChartCurves::Kept& k : curves_->kept()) {
      xs.push_back(k.x);
      resultant.push_back(k.resultant);
      maximum.push_back(k.maximum);
    }
    if (run_.pictures.bothFields) {
      return bothFieldsChart(run_, xs, std::move(resultant), std::move(maximum), summary);
    }
    if (run_.pictures.field->corona) {
      return pictures::profileChart({xs, {{std::string(run_.pictures.field->label), resultant}}}, options);
    }
    const pictures::ProfileCurves curves{xs, {{"resultant", resultant}, {"maximum field", maximum}}};
    return pictures::profileChart(curves, options);
  }

  std::unique_ptr<RowWriter> inner_;
  const ProfileRun& run_;
  double factor_;
  TextSink output_;
  std::optional<GridValues> values_;
  std::optional<ChartCurves> curves_;
};

// The chart of several scenarios: the curve of each kept as ChartCurves
// keeps one, then all drawn on the same axes. The points each curve keeps
// differ, so every curve is given a value at each X any of them kept: its
// own where it kept that X, else the one on its line between the points it
// kept on either side (none beside a point without a field), which draws
// the same line.
class ScenarioChartWriter : public ScenarioChart {
 public:
  ScenarioChartWriter(std::vector<const ProfileRun*> runs, std::vector<std::string> names,
                      std::vector<PictureTarget> files, TextSink output)
      : runs_(std::move(runs)),
        names_(std::move(names)),
        files_(std::move(files)),
        output_(std::move(output)),
        factor_(shownUnit(*runs_.front()).factor) {
    const ProfileRun& run = *runs_.front();
    const std::optional<std::array<double, 2>> size = layoutSize(run);
    const double width = size ? (*size)[0] : pictures::ProfilePictureOptions{}.width;
    for (std::size_t k = 0; k < runs_.size(); ++k) {
      curves_.emplace_back(run.points.spanX(Unit::Meters), static_cast<int>(width) * kCurveColumnsPerPixel);
    }
  }

  void begin() override {
    for (const PictureTarget& target : files_) {
      if (target.path != kStandardOutputName) {
        checkPictureFile(target.option, target.path);
      }
    }
  }

  void add(std::size_t scenario, const PointRow& row) override {
    const double value = runs_.front()->pictures.field->value(row.field) * factor_;
    curves_[scenario].add(row.asked.axis(Unit::Meters), value, value);
  }

  void end() override {
    std::vector<double> xs;
    for (ChartCurves& curves : curves_) {
      curves.finish();
      for (const ChartCurves::Kept& k : curves.kept()) {
        xs.push_back(k.x);
      }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    pictures::ProfileCurves chart{xs, {}};
    for (std::size_t k = 0; k < curves_.size(); ++k) {
      chart.curves.push_back({names_[k], valuesAt(xs, curves_[k].kept())});
    }
    const ProfileRun& run = *runs_.front();
    pictures::ProfilePictureOptions options = chartOptions(run);
    options.title = title();
    writePictures(pictures::profileChart(chart, options), files_, run.pictures.dpi, output_);
  }

 private:
  static std::vector<double> valuesAt(const std::vector<double>& xs, const std::vector<ChartCurves::Kept>& kept) {
    std::vector<double> values;
    values.reserve(xs.size());
    std::size_t next = 0;  // the first kept point at or beyond x
    for (const double x : xs) {
      while (next < kept.size() && kept[next].x < x) {
        ++next;
      }
      if (next < kept.size() && kept[next].x == x) {
        values.push_back(kept[next].resultant);
      } else if (next == 0 || next == kept.size()) {
        values.push_back(std::numeric_limits<double>::quiet_NaN());
      } else {
        const ChartCurves::Kept& a = kept[next - 1];
        const ChartCurves::Kept& b = kept[next];
        values.push_back(a.resultant + (b.resultant - a.resultant) * (x - a.x) / (b.x - a.x));
      }
    }
    return values;
  }

  // "magnetic field, resultant (mG) of the scenarios existing and proposed;
  // height 1 m",
  // or the title given.
  [[nodiscard]] std::string title() const {
    const ProfileRun& run = *runs_.front();
    if (run.pictures.titleGiven) {
      return run.pictures.title;
    }
    std::string names;
    for (std::size_t k = 0; k < names_.size(); ++k) {
      names += (k == 0 ? "" : k + 1 == names_.size() ? " and " : ", ") + names_[k];
    }
    const std::string& own = run.pictures.title;
    const std::size_t place = own.rfind("; ");
    return std::string(run.pictures.field->titled) + " (" + shownUnit(run).unit.label + ") of the scenarios " + names +
           (place == std::string::npos ? "" : own.substr(place));
  }

  std::vector<const ProfileRun*> runs_;
  std::vector<std::string> names_;
  std::vector<PictureTarget> files_;
  TextSink output_;
  double factor_;
  std::vector<ChartCurves> curves_;
};

}  // namespace

std::unique_ptr<ScenarioChart> scenarioChart(std::vector<const ProfileRun*> runs, std::vector<std::string> names,
                                             std::vector<PictureTarget> files, TextSink output) {
  return std::make_unique<ScenarioChartWriter>(std::move(runs), std::move(names), std::move(files), std::move(output));
}

std::unique_ptr<RowWriter> mapWriter(TextSink sink, const ProfileRun& run, bool unicode) {
  return std::make_unique<MapWriter>(std::move(sink), run, unicode);
}

std::unique_ptr<RowWriter> summaryWriter(TextSink sink) { return std::make_unique<SummaryWriter>(std::move(sink)); }

std::unique_ptr<RowWriter> withPictureFiles(std::unique_ptr<RowWriter> inner, const ProfileRun& run) {
  return std::make_unique<PictureFilesWriter>(std::move(inner), run, nullptr);
}

std::unique_ptr<RowWriter> pictureOutputWriter(TextSink output, const ProfileRun& run) {
  return std::make_unique<PictureFilesWriter>(nullptr, run, std::move(output));
}

}  // namespace quorvel::profile
