#include "profile/picture_output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pictures/grid_svg.h"
#include "pictures/heat_map.h"
#include "pictures/profile_svg.h"
#include "pictures/value_grid.h"
#include "profile/figures.h"
#include "profile/picture_file.h"

namespace quorvel::profile {

namespace {

constexpr double kFeetPerMeter = 1 / 0.3048;

pictures::LengthUnit lengthUnit(Unit unit) {
  return unit == Unit::Feet ? pictures::LengthUnit{"ft", kFeetPerMeter} : pictures::LengthUnit{"m", 1};
}

pictures::ValueUnit valueUnit(const PictureField& field) {
  return {std::string(field.unit), std::string(field.secondUnit), field.secondFactor};
}

// The limit in the unit of the field a grid picture shows.
double limitOf(const ProfileRun& run) {
  // Must match the unit of the chosen field's values, since the picture compares the two: kV/m for
  // an electric field, mG for a magnetic one.
  return run.pictures.field->electric ? run.limit.electric.kvPerM : static_cast<double>(run.limit.milligauss);
}

// The conductors that make the field shown. For the magnetic field: those
// that carry current, and the neutral, which carries the return current,
// each named by its slot and current. For the electric field: those at a
// voltage, and the grounded neutral, each named by its slot and voltage;
// the shielded underground cable makes none.
std::vector<pictures::ConductorMark> conductorMarks(const ProfileRun& run) {
  const bool electric = run.pictures.field->electric;
  std::vector<pictures::ConductorMark> marks;
  if (run.section) {
    // A section's conductors by their names: every one that carries
    // current, or, for the electric field, every one above the ground that
    // takes part in it.
    for (const Conductor& c : run.conductors.set) {
      const bool takesPart = electric ? c.yM > 0 && !c.shielded : c.amps != 0;
      if (!takesPart) {
        continue;
      }
      const std::string value = electric ? formatted("%g kV", c.kvLineToLine) : formatted("%g A", c.amps);
      marks.push_back({c.xM, c.yM, c.name + ": " + value});
    }
    return marks;
  }
  for (int slot = 1; slot < kSlotCount; ++slot) {
    const ConductorSlot& c = run.pole[slot];
    const bool neutral = slot == kNeutralSlot;
    const double kv = run.electric[slot].kvLineToLine;
    if (!neutral && (electric ? kv == 0 : c.amps == 0)) {
      continue;
    }
    const std::string name = neutral    ? "10: neutral"
                             : electric ? formatted("%d: %g kV", slot, kv)
                                        : formatted("%d: %g A", slot, static_cast<double>(c.amps));
    marks.push_back({-static_cast<double>(c.armM), static_cast<double>(c.heightM), name});
  }
  return marks;
}

// The values of the chosen field over the grid, filled row by row.
class GridValues {
 public:
  // Builds the axes from the grid's own columns and rows, converted to meters whatever unit they
  // were typed in, so that the cells match the points that will arrive.
  explicit GridValues(const ProfileRun& run) : field_(*run.pictures.field) {
    std::vector<double> xs;
    std::vector<double> ys;
    for (const AskedLength& x : run.points.gridColumns().values) {
      xs.push_back(x.in(Unit::Meters));
    }
    for (const AskedLength& y : run.points.gridRows().values) {
      ys.push_back(y.in(Unit::Meters));
    }
    grid_ = pictures::ValueGrid(std::move(xs), std::move(ys));
  }

  void add(const PointRow& row) {
    const std::size_t across = grid_.columns();
    // The position comes from the count of rows alone, not from their coordinates. With 5 columns,
    // the row that arrives when next_ is 7 goes to column 2, row 1. Points must therefore come
    // with X running fastest, and one without a field must still be added (as NaN), or all later
    // values would shift.
    grid_.at(next_ % across, next_ / across) = field_.value(row.field);
    ++next_;
  }

  [[nodiscard]] const pictures::ValueGrid& grid() const { return grid_; }

 private:
  const PictureField& field_;
  pictures::ValueGrid grid_;
  std::size_t next_ = 0;
};

class MapWriter : public RowWriter {
 public:
  // Copies the options and the title out of the run, so the writer keeps no reference to the run
  // itself; only the chosen field is referred to.
  MapWriter(TextSink sink, const ProfileRun& run, bool unicode)
      : sink_(std::move(sink)), values_(run), unicode_(unicode) {
    options_.mode = run.pictures.look.mode;
    options_.halfBlocks = unicode;
    options_.width = run.pictures.look.width;
    options_.levels = run.pictures.levels;
    options_.limit = limitOf(run);
    options_.conductors = conductorMarks(run);
    options_.unit = lengthUnit(run.unit);
    options_.valueUnit = valueUnit(*run.pictures.field);
    title_ = run.pictures.title;
  }

  void begin() override {}
  void write(const PointRow& row) override { values_.add(row); }
  void end(const Summary& summary) override {
    const std::string map = pictures::heatMap(values_.grid(), options_);
    sink_(titleLines() + (unicode_ ? map : asciiMap(map)));
    sink_(summary.text());
  }

 private:
  // The title, broken after its "; " when it is wider than the map may be.
  [[nodiscard]] std::string titleLines() const {
    // titleOf puts "; " before the heights, so the second line begins with them. The semicolon
    // stays on the first line and the blank is dropped. A title without "; " stays on one line
    // even if it is too wide.
    const std::size_t breakAt = title_.find("; ");
    if (characters(title_) <= static_cast<std::size_t>(options_.width) || breakAt == std::string::npos) {
      return title_ + "\n";
    }
    return title_.substr(0, breakAt + 1) + "\n" + title_.substr(breakAt + 2) + "\n";
  }

  // Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx): "µT" is 3 bytes but
  // counts as 2, so a title is not broken too early.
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
      // The search goes on after the inserted text, whose length differs from that of the
      // character replaced (3 bytes become 1 or 2).
      for (std::size_t at = map.find(from); at != std::string::npos; at = map.find(from, at + to.size())) {
        map.replace(at, from.size(), to);
      }
    }
    return map;
  }

  TextSink sink_;
  GridValues values_;
  bool unicode_;
  pictures::HeatMapOptions options_;
  std::string title_;
};

// Ignores the rows, because the summary reaches end already worked out.
class SummaryWriter : public RowWriter {
 public:
  explicit SummaryWriter(TextSink sink) : sink_(std::move(sink)) {}
  void begin() override {}
  void write(const PointRow&) override {}
  void end(const Summary& summary) override { sink_(summary.text()); }

 private:
  TextSink sink_;
};

// The SVG picture of the run, to its file or, for "-", to standard output
// in place of any other output.
class SvgFileWriter : public RowWriter {
 public:
  SvgFileWriter(std::unique_ptr<RowWriter> inner, const ProfileRun& run, TextSink output)
      : inner_(std::move(inner)), run_(run), path_(*run.pictures.svgFile), output_(std::move(output)) {
    if (run.points.isGrid()) {
      values_.emplace(run);
    }
  }

  void begin() override {
    if (output_) {
      return;
    }
    checkPictureFile(path_);
    inner_->begin();
  }

  void write(const PointRow& row) override {
    if (values_) {
      values_->add(row);
    } else {
      const bool ok = row.field.status == PointStatus::Ok;
      curves_.xs.push_back(row.asked.x.in(Unit::Meters));
      curves_.resultant.push_back(ok ? row.field.resultantMg : std::numeric_limits<double>::quiet_NaN());
      curves_.maximum.push_back(ok ? row.field.maxMg : std::numeric_limits<double>::quiet_NaN());
    }
    if (!output_) {
      inner_->write(row);
    }
  }

  void end(const Summary& summary) override {
    if (output_) {
      output_(picture());
      return;
    }
    writePictureFile(path_, [this](FileSink& file) { file.write(picture()); });
    inner_->end(summary);
  }

 private:
  [[nodiscard]] std::string picture() const {
    if (values_) {
      pictures::GridPictureOptions options;
      options.title = run_.pictures.title;
      options.levels = run_.pictures.levels;
      options.limit = limitOf(run_);
      options.conductors = conductorMarks(run_);
      options.unit = lengthUnit(run_.unit);
      options.valueUnit = valueUnit(*run_.pictures.field);
      return pictures::gridSvg(values_->grid(), options);
    }
    pictures::ProfilePictureOptions options;
    options.title = run_.pictures.title;
    options.logarithmic = run_.pictures.logarithmic;
    // The curves are in mG, so the magnetic limit is used directly instead of limitOf.
    options.limit = run_.limit.milligauss;
    if (run_.row) {
      options.rightOfWay = std::pair{(*run_.row)[0].x.in(Unit::Meters), (*run_.row)[1].x.in(Unit::Meters)};
    }
    options.unit = lengthUnit(run_.unit);
    return pictures::profileSvg(curves_, options);
  }

  std::unique_ptr<RowWriter> inner_;
  const ProfileRun& run_;
  std::string path_;
  TextSink output_;
  std::optional<GridValues> values_;
  pictures::ProfileCurves curves_;
};

}  // namespace

std::unique_ptr<RowWriter> mapWriter(TextSink sink, const ProfileRun& run, bool unicode) {
  return std::make_unique<MapWriter>(std::move(sink), run, unicode);
}

std::unique_ptr<RowWriter> summaryWriter(TextSink sink) { return std::make_unique<SummaryWriter>(std::move(sink)); }

std::unique_ptr<RowWriter> withSvgFile(std::unique_ptr<RowWriter> inner, const ProfileRun& run) {
  return std::make_unique<SvgFileWriter>(std::move(inner), run, nullptr);
}

std::unique_ptr<RowWriter> svgOutputWriter(TextSink output, const ProfileRun& run) {
  return std::make_unique<SvgFileWriter>(nullptr, run, std::move(output));
}

}  // namespace quorvel::profile
