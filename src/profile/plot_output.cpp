#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/output.h"
#include "profile/profile_error.h"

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

std::vector<std::optional<ColumnValue>> columnValues(const std::vector<Sample>& samples, double left, double right,
                                                     int width) {
  std::vector<std::optional<ColumnValue>> columns(static_cast<std::size_t>(width));
  const double span = (right - left) / width;
  for (int c = 0; c < width; ++c) {
    const double low = left + span * c;
    const double high = low + span;
    std::optional<ColumnValue>& column = columns[static_cast<std::size_t>(c)];
    // The points within the column.
    bool anyInside = false;
    for (const Sample& s : samples) {
      if (s.hasField && s.x >= low && (s.x < high || (c == width - 1 && s.x <= high))) {
        anyInside = true;
        column = ColumnValue{std::max(column ? column->resultant : 0, s.resultant),
                             std::max(column ? column->max : 0, s.max)};
      }
    }
    if (anyInside) {
      continue;
    }
    // Between two neighbouring points, both with a field.
    const double centre = (low + high) / 2;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
      const Sample& a = samples[i];
      const Sample& b = samples[i + 1];
      if (a.x <= centre && b.x >= centre && b.x > a.x) {
        if (a.hasField && b.hasField) {
          const double t = (centre - a.x) / (b.x - a.x);
          column = ColumnValue{a.resultant + t * (b.resultant - a.resultant), a.max + t * (b.max - a.max)};
        }
        break;
      }
    }
  }
  return columns;
}

Sample sampleOf(const PointRow& row, Unit unit) {
  const bool hasField = hasMagneticField(row.field);
  return Sample{row.asked.x.in(unit), hasField, static_cast<double>(row.field.resultantMg),
                static_cast<double>(row.field.maxMg)};
}

std::string chartOf(std::vector<Sample> samples, const ExposureLimit& limit, Unit unit, PlotSize size, bool unicode) {
  const Glyphs& g = glyphsFor(unicode);
  double left = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double highest = 0;
  for (const Sample& s : samples) {
    left = std::min(left, s.x);
    right = std::max(right, s.x);
    if (s.hasField) {
      highest = std::max(highest, s.resultant);
    }
  }
  std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.x < b.x; });
  if (!(right > left)) {
    throw ProfileError("--plot: the points must lie at two or more distances X");
  }
  const double top = niceCeiling(highest);
  const int width = size.width;
  const int height = size.height;
  const std::vector<std::optional<ColumnValue>> columns = columnValues(samples, left, right, width);

  // The grid, bottom row 0; each cell holds one glyph.
  std::vector<std::vector<std::string>> grid(static_cast<std::size_t>(height),
                                             std::vector<std::string>(static_cast<std::size_t>(width), " "));
  const auto cell = [&](int row, int column) -> std::string& {
    return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  };
  const double limitMg = limit.milligauss;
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

  constexpr int kLabelWidth = 9;
  std::string text = std::string(kLabelWidth, ' ') + " field (mG)\n";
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
      text += cell(row, c);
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
  text += std::string(kLabelWidth + 1, ' ') + "x (" + std::string(unit == Unit::Feet ? "ft" : "m") +
          "), distance from the pole centre\n";
  text += std::string(kLabelWidth + 1, ' ') + (unicode ? "█" : "#") + " maximum field  " + g.mark + " resultant";
  if (limitShown) {
    text += "  " + g.limit + " limit " + number(limitMg) + " mG";
  } else {
    text += "  (limit " + number(limitMg) + " mG, above the chart)";
  }
  text += "\n";
  return text;
}

class PlotWriter : public RowWriter {
 public:
  PlotWriter(TextSink sink, ExposureLimit limit, Unit unit, PlotSize size, bool unicode)
      : sink_(std::move(sink)), limit_(std::move(limit)), unit_(unit), size_(size), unicode_(unicode) {}

  void begin() override {}
  void write(const PointRow& row) override { samples_.push_back(sampleOf(row, unit_)); }
  void end(const Summary& summary) override {
    sink_(chartOf(std::move(samples_), limit_, unit_, size_, unicode_));
    sink_(summary.text());
  }

 private:
  TextSink sink_;
  ExposureLimit limit_;
  Unit unit_;
  PlotSize size_;
  bool unicode_;
  std::vector<Sample> samples_;
};

}  // namespace

std::string plotText(const std::vector<PointRow>& rows, const ExposureLimit& limit, Unit unit, PlotSize size,
                     bool unicode) {
  std::vector<Sample> samples;
  samples.reserve(rows.size());
  for (const PointRow& row : rows) {
    samples.push_back(sampleOf(row, unit));
  }
  return chartOf(std::move(samples), limit, unit, size, unicode);
}

std::unique_ptr<RowWriter> plotWriter(TextSink sink, const ExposureLimit& limit, Unit unit, PlotSize size,
                                      bool unicode) {
  return std::make_unique<PlotWriter>(std::move(sink), limit, unit, size, unicode);
}

}  // namespace quorvel::profile
