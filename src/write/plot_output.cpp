#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "solve/point_quantities.h"
#include "values/profile_error.h"
#include "write/output.h"

// The chart is a grid of cells, `height` rows by `width` columns. Column c
// stands for the distance at its centre: the largest value of the points
// that fall within the column, or, between two points further apart than a
// column, the straight line between them. The maximum field is a bar whose
// top is drawn to an eighth of a cell; the resultant, never below it, is a
// mark in the cell that holds its value and is drawn over the bar.

namespace quorvel::profile {

namespace {

struct Glyphs {
  std::array<std::string, 9> bar;  // 0 to 8 eighths of a cell
  std::string mark, limit, vertical, tick, corner, horizontal, xTick;
};

const Glyphs& glyphsFor(bool unicode) {
  static const Glyphs kUnicode{{" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"}, "•", "─", "│", "┤", "└", "─", "┬"};
  // ASCII bars fill a cell from half of it on.
  static const Glyphs kAscii{{" ", " ", " ", " ", "#", "#", "#", "#", "#"}, "*", "-", "|", "+", "+", "-", "+"};
  return unicode ? kUnicode : kAscii;
}

struct Sample {
  double x;
  bool hasField;  // false for a skipped point
  double resultant;
  double max;
};

struct ColumnValue {
  double resultant = 0;
  double max = 0;
};

// The chart row, 0 at the bottom, that holds the given fraction of the top
// value. The fraction is clamped before it becomes a row, so a value far
// above or below the chart cannot overflow the conversion to int.
int rowOf(double fraction, int height) {
  const double row = std::floor(fraction * height);
  return static_cast<int>(std::clamp(row, 0.0, static_cast<double>(height - 1)));
}

// 1, 2, 2.5 or 5 times a power of ten, not below the value.
double niceCeiling(double value) {
  if (!(value > 0)) {
    return 1;
  }
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= value * (1 - 1E-12)) {
      return factor * power;
    }
  }
  return 10 * power;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value == 0 ? 0.0 : value);
  return text;
}

// What the chart keeps of the points, column by column, as they come: the
// highest values of the points within each column and, for a column that
// none falls within, the points either side of its centre, between which
// its value is the straight line. Among points at the same distance the
// later one is the one before the centre and the earlier one after it, as
// in the points sorted by distance, in the order given.
class ChartColumns {
 public:
  ChartColumns(double left, double right, int width)
      : left_(left), span_((right - left) / width), columns_(static_cast<std::size_t>(width)) {}

  void add(const Sample& s) {
    const int width = static_cast<int>(columns_.size());
    if (s.hasField) {
      highest_ = std::max(highest_, s.resultant);
    }
    const double estimate = std::floor((s.x - left_) / span_);
    const int home = static_cast<int>(std::clamp(estimate, 0.0, static_cast<double>(width - 1)));
    const Seen seen{s, count_++};
    Column& column = columns_[static_cast<std::size_t>(home)];
    const double centre = centreOf(home);
    laterOf(column.rightmost, seen, true);
    earlierOf(column.leftmost, seen);
    if (s.x < centre) {
      laterOf(column.beforeCentre, seen, true);
    } else {
      earlierOf(column.fromCentre, seen);
      if (s.x == centre) {
        laterOf(column.atCentre, seen, false);
      } else {
        earlierOf(column.afterCentre, seen);
      }
    }
    // The columns the point falls within, as low <= x < high tells them.
    for (int c = std::max(0, home - 1); c <= std::min(width - 1, home + 1); ++c) {
      const double low = left_ + span_ * c;
      const double high = low + span_;
      if (s.hasField && s.x >= low && (s.x < high || (c == width - 1 && s.x <= high))) {
        std::optional<ColumnValue>& inside = columns_[static_cast<std::size_t>(c)].inside;
        inside = ColumnValue{std::max(inside ? inside->resultant : 0, s.resultant),
                             std::max(inside ? inside->max : 0, s.max)};
      }
    }
  }

  [[nodiscard]] double highest() const { return highest_; }

  [[nodiscard]] std::vector<std::optional<ColumnValue>> values() const {
    const int width = static_cast<int>(columns_.size());
    std::vector<std::optional<ColumnValue>> values(columns_.size());
    for (int c = 0; c < width; ++c) {
      const Column& column = columns_[static_cast<std::size_t>(c)];
      if (column.inside) {
        values[static_cast<std::size_t>(c)] = column.inside;
        continue;
      }
      // The last point before the centre, or the last at it, and the first
      // after it.
      std::optional<Seen> before = column.beforeCentre;
      for (int j = c - 1; !before && j >= 0; --j) {
        before = columns_[static_cast<std::size_t>(j)].rightmost;
      }
      std::optional<Seen> after = column.fromCentre;
      if (!before) {
        before = column.atCentre;
        after = column.afterCentre;
      }
      for (int j = c + 1; !after && j < width; ++j) {
        after = columns_[static_cast<std::size_t>(j)].leftmost;
      }
      if (before && after && before->sample.hasField && after->sample.hasField) {
        const Sample& a = before->sample;
        const Sample& b = after->sample;
        const double t = (centreOf(c) - a.x) / (b.x - a.x);
        values[static_cast<std::size_t>(c)] =
            ColumnValue{a.resultant + t * (b.resultant - a.resultant), a.max + t * (b.max - a.max)};
      }
    }
    return values;
  }

 private:
  struct Seen {
    Sample sample;
    std::size_t order;
  };
  struct Column {
    std::optional<ColumnValue> inside;
    std::optional<Seen> rightmost, leftmost;
    std::optional<Seen> beforeCentre, fromCentre, atCentre, afterCentre;
  };

  // Keeps the point furthest right (the later one of two at the same
  // distance when `laterWins`).
  static void laterOf(std::optional<Seen>& kept, const Seen& seen, bool laterWins) {
    if (!kept || seen.sample.x > kept->sample.x || (laterWins && seen.sample.x == kept->sample.x)) {
      kept = seen;
    }
  }
  // Keeps the point furthest left, the earlier one of two at the same
  // distance.
  static void earlierOf(std::optional<Seen>& kept, const Seen& seen) {
    if (!kept || seen.sample.x < kept->sample.x) {
      kept = seen;
    }
  }

  [[nodiscard]] double centreOf(int c) const {
    const double low = left_ + span_ * c;
    return (low + (low + span_)) / 2;
  }

  double left_;
  double span_;
  std::vector<Column> columns_;
  double highest_ = 0;
  std::size_t count_ = 0;
};

Sample sampleOf(const PointRow& row, Unit unit, PlotUnit shown) {
  const bool hasField = hasMagneticField(row.field);
  return Sample{row.asked.axis(unit), hasField, row.field[Quantity::Resultant] * shown.perMilligauss,
                row.field[Quantity::Max] * shown.perMilligauss};
}

void refuseOneDistance() { throw ProfileError("--plot: the points must lie at two or more distances X"); }

using Cells = std::vector<std::vector<std::string>>;

// The chart's rows, from its unit's heading to its X axis' name, around the
// cells (bottom row 0), with the value axis from 0 to `top`.
std::string framedChart(const Cells& grid, double top, double left, double right, Unit unit, PlotSize size,
                        const Glyphs& g, PlotUnit shown) {
  const int width = size.width;
  const int height = size.height;
  constexpr int kLabelWidth = 9;
  std::string text = std::string(kLabelWidth, ' ') + " field (" + std::string(shown.label) + ")\n";
  for (int row = height - 1; row >= 0; --row) {
    // Labels at the top, the middle and the bottom of the scale, each on the
    // row that holds its value; the bottom one sits on the X axis line.
    std::string label;
    std::string axis = g.vertical;
    if (row == height - 1) {
      label = number(top);
      axis = g.tick;
    } else if (row == height / 2 && height >= 4) {
      label = number(top / 2);
      axis = g.tick;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%*s ", kLabelWidth - 1, label.c_str());
    text += prefix + axis;
    for (int c = 0; c < width; ++c) {
      text += grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
    }
    while (text.ends_with(" ")) {
      text.pop_back();
    }
    text += "\n";
  }
  // The X axis with ticks at both ends and the middle, and their labels.
  std::string axisLine;
  char zero[16];
  std::snprintf(zero, sizeof zero, "%*s ", kLabelWidth - 1, "0");
  axisLine += zero + g.corner;
  for (int c = 0; c < width; ++c) {
    axisLine += (c == 0 || c == width / 2 || c == width - 1) ? g.xTick : g.horizontal;
  }
  text += axisLine + "\n";
  std::string labels(static_cast<std::size_t>(kLabelWidth + 1 + width + 8), ' ');
  const auto place = [&](int column, const std::string& label, bool alignRight) {
    int start = kLabelWidth + 1 + column - (alignRight ? static_cast<int>(label.size()) - 1 : 0);
    if (!alignRight && column == width / 2) {
      start -= static_cast<int>(label.size()) / 2;
    }
    labels.replace(static_cast<std::size_t>(std::max(0, start)), label.size(), label);
  };
  place(0, number(left), false);
  // A middle within a millionth of the span of 0 is shown as 0.
  const double middle = (left + right) / 2;
  place(width / 2, number(std::fabs(middle) < (right - left) * 1E-6 ? 0 : middle), false);
  place(width - 1, number(right), true);
  while (labels.ends_with(" ")) {
    labels.pop_back();
  }
  text += labels + "\n";
  const std::string unitName = unit == Unit::Feet ? "ft" : "m";
  text +=
      std::string(kLabelWidth + 1, ' ') + (size.alongProfile ? "distance along the profile (" + unitName + ")\n"
                                                             : "x (" + unitName + "), distance from the pole centre\n");
  return text;
}

// The limit's part of a legend: its line, or that it is above the chart.
std::string limitLegend(bool limitShown, double limit, const Glyphs& g, PlotUnit shown) {
  if (limitShown) {
    return "  " + g.limit + " limit " + number(limit) + " " + std::string(shown.label);
  }
  return "  (limit " + number(limit) + " " + std::string(shown.label) + ", above the chart)";
}

std::string chartOf(const ChartColumns& kept, double left, double right, const ExposureLimit& limit, Unit unit,
                    PlotSize size, bool unicode, PlotUnit shown) {
  const Glyphs& g = glyphsFor(unicode);
  if (!(right > left)) {
    refuseOneDistance();
  }
  const double top = niceCeiling(kept.highest());
  const int width = size.width;
  const int height = size.height;
  const std::vector<std::optional<ColumnValue>> columns = kept.values();

  // The grid, bottom row 0; each cell holds one glyph.
  Cells grid(static_cast<std::size_t>(height), std::vector<std::string>(static_cast<std::size_t>(width), " "));
  const auto cell = [&](int row, int column) -> std::string& {
    return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  };
  const double limitMg = limit.milligauss * shown.perMilligauss;
  const bool limitShown = limitMg <= top;
  const int limitRow = limitShown ? rowOf(limitMg / top, height) : 0;
  for (int c = 0; c < width; ++c) {
    if (limitShown) {
      cell(limitRow, c) = g.limit;
    }
    const auto& value = columns[static_cast<std::size_t>(c)];
    if (!value) {
      continue;
    }
    const long eighths = std::lround(std::clamp(value->max / top, 0.0, 1.0) * height * 8);
    for (int row = 0; row < height; ++row) {
      const long filled = std::clamp(eighths - 8L * row, 0L, 8L);
      if (filled > 0 && !g.bar[static_cast<std::size_t>(filled)].starts_with(" ")) {
        cell(row, c) = g.bar[static_cast<std::size_t>(filled)];
      }
    }
    const int markRow = rowOf(value->resultant / top, height);
    cell(markRow, c) = g.mark;
  }
  std::string text = framedChart(grid, top, left, right, unit, size, g, shown);
  text += std::string(10, ' ') + (unicode ? "█" : "#") + " maximum field  " + g.mark + " resultant";
  return text + limitLegend(limitShown, limitMg, g, shown) + "\n";
}

class PlotWriter : public RowWriter {
 public:
  PlotWriter(TextSink sink, ExposureLimit limit, Unit unit, std::pair<double, double> span, PlotSize size, bool unicode,
             PlotUnit shown)
      : sink_(std::move(sink)),
        limit_(std::move(limit)),
        unit_(unit),
        span_(span),
        size_(size),
        unicode_(unicode),
        shown_(shown),
        kept_(span.first, span.second, size.width) {}

  void begin() override {}
  void write(const PointRow& row) override { kept_.add(sampleOf(row, unit_, shown_)); }
  void end(const Summary& summary) override {
    sink_(chartOf(kept_, span_.first, span_.second, limit_, unit_, size_, unicode_, shown_));
    sink_(summary.text());
  }

 private:
  TextSink sink_;
  ExposureLimit limit_;
  Unit unit_;
  std::pair<double, double> span_;
  PlotSize size_;
  bool unicode_;
  PlotUnit shown_;
  ChartColumns kept_;
};

}  // namespace

std::string plotText(const std::vector<PointRow>& rows, const ExposureLimit& limit, Unit unit, PlotSize size,
                     bool unicode, PlotUnit shown) {
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  for (const PointRow& row : rows) {
    left = std::min(left, row.asked.axis(unit));
    right = std::max(right, row.asked.axis(unit));
  }
  if (!(right > left)) {
    refuseOneDistance();
  }
  ChartColumns kept(left, right, size.width);
  for (const PointRow& row : rows) {
    kept.add(sampleOf(row, unit, shown));
  }
  return chartOf(kept, left, right, limit, unit, size, unicode, shown);
}

// Each scenario's curve as its own ChartColumns keeps it.
struct ScenarioPlot::Curves {
  std::vector<ChartColumns> kept;
};

ScenarioPlot::ScenarioPlot(ExposureLimit limit, Unit unit, std::pair<double, double> span, PlotSize size, bool unicode,
                           PlotUnit shown, std::vector<std::string> names)
    : limit_(std::move(limit)),
      unit_(unit),
      span_(span),
      size_(size),
      unicode_(unicode),
      shown_(shown),
      names_(std::move(names)),
      curves_(std::make_unique<Curves>()) {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    curves_->kept.emplace_back(span.first, span.second, size.width);
  }
}

ScenarioPlot::~ScenarioPlot() = default;

std::string ScenarioPlot::mark(std::size_t scenario) {
  static constexpr std::string_view kMarks = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return {kMarks[scenario % kMarks.size()]};
}

void ScenarioPlot::add(std::size_t scenario, const PointRow& row) {
  curves_->kept[scenario].add(sampleOf(row, unit_, shown_));
}

std::string ScenarioPlot::text() const {
  const Glyphs& g = glyphsFor(unicode_);
  if (!(span_.second > span_.first)) {
    refuseOneDistance();
  }
  double highest = 0;
  for (const ChartColumns& kept : curves_->kept) {
    highest = std::max(highest, kept.highest());
  }
  const double top = niceCeiling(highest);
  const int width = size_.width;
  const int height = size_.height;
  Cells grid(static_cast<std::size_t>(height), std::vector<std::string>(static_cast<std::size_t>(width), " "));
  const double limit = limit_.milligauss * shown_.perMilligauss;
  const bool limitShown = limit <= top;
  if (limitShown) {
    std::fill(grid[static_cast<std::size_t>(rowOf(limit / top, height))].begin(),
              grid[static_cast<std::size_t>(rowOf(limit / top, height))].end(), g.limit);
  }
  // The last scenario first, so that the first is drawn over the others.
  for (std::size_t k = curves_->kept.size(); k-- > 0;) {
    const std::vector<std::optional<ColumnValue>> columns = curves_->kept[k].values();
    for (int c = 0; c < width; ++c) {
      if (const auto& value = columns[static_cast<std::size_t>(c)]) {
        grid[static_cast<std::size_t>(rowOf(value->resultant / top, height))][static_cast<std::size_t>(c)] = mark(k);
      }
    }
  }
  std::string text = framedChart(grid, top, span_.first, span_.second, unit_, size_, g, shown_);
  // The legend: each scenario's mark and name, lines kept to the chart's
  // width.
  const std::size_t most = static_cast<std::size_t>(width) + 10;
  std::string line = std::string(10, ' ') + "resultant:";
  for (std::size_t k = 0; k < names_.size(); ++k) {
    const std::string entry = "  " + mark(k) + " " + names_[k];
    if (line.size() > 10 && line.size() + entry.size() > most) {
      text += line + "\n";
      line = std::string(10, ' ');
    }
    line += entry;
  }
  return text + line + limitLegend(limitShown, limit, g, shown_) + "\n";
}

std::unique_ptr<RowWriter> plotWriter(TextSink sink, const ExposureLimit& limit, Unit unit,
                                      std::pair<double, double> span, PlotSize size, bool unicode, PlotUnit shown) {
  return std::make_unique<PlotWriter>(std::move(sink), limit, unit, span, size, unicode, shown);
}

}  // namespace quorvel::profile
