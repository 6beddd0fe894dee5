/*
 * Lays out a grouped bar chart as a list of shapes, working from the top down because each part's
 * place depends on the one before. The title's last baseline places the legend, the legend's lower
 * edge places the plot, and the axis is scaled from the data before the legend, which has to say
 * whether the limit fits. A PlotFrame then carries the plot's rectangle and scale to the steps
 * that draw in it. Shapes cover those added earlier, so the grid goes in first, then the bars, the
 * limit and the frame.
 */
#include "pictures/edges_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/chart_look.h"
#include "pictures/levels.h"

namespace quorvel::pictures {
namespace {

constexpr double kLeft = 16;
constexpr double kRight = 28;
constexpr double kBottom = 50;
constexpr double kSwatch = 14;

// Values that are not finite are passed over. With nothing above zero the result is 1, so the axis
// still has a height to divide by.
double highestOf(const EdgeBars& bars) {
  double high = 0;
  for (const std::vector<double>& scenario : bars.values) {
    for (double v : scenario) {
      if (std::isfinite(v)) {
        high = std::max(high, v);
      }
    }
  }
  return high > 0 ? high : 1;
}

// From zero to a round tick above the highest bar, with room over it for
// its value.
struct Axis {
  double top = 1;
  std::vector<double> ticks;
};

Axis axisFor(double high) {
  const double step = linearStep(high);
  Axis axis;
  // At least 12% is left over the highest bar, then rounded up to a whole step: with a high of 100
  // and a step of 20, 112 / 20 = 5.6 becomes 6 steps, a top of 120.
  axis.top = std::ceil(high * 1.12 / step) * step;
  axis.ticks = stepTicks(axis.top, step);
  return axis;
}

// Returns the lower edge of the last row, from which the caller places the plot.
double drawLegend(Drawing& drawing, const EdgeBars& bars, const EdgesChartOptions& options, bool limitShown,
                  double top) {
  std::vector<std::pair<std::string, std::optional<Rgb>>> entries;
  for (std::size_t k = 0; k < bars.scenarios.size(); ++k) {
    // The colours repeat once they run out, by the same index as in drawBars, so an entry keeps
    // the colour of its bars.
    entries.emplace_back(bars.scenarios[k], kCurveColours[k % kCurveColours.size()]);
  }
  if (options.limit) {
    // Having no colour marks the limit's entry, which gets a dashed line instead of a swatch.
    entries.emplace_back(
        "limit " + groupedText(*options.limit) + " " + options.unit.label + (limitShown ? "" : ", off the scale"),
        std::nullopt);
  }
  const double right = options.width - kRight;
  double x = kLeft;
  double baseline = top + kLegendSize;
  for (const auto& [text, colour] : entries) {
    const double size = fittedSize(text, kLegendSize, right - kLeft - kSwatch - 6);
    const double w = kSwatch + 6 + textWidth(text, size);
    // An entry already at the start of a row stays there however wide it is, so no row is left
    // empty.
    if (x > kLeft && x + w > right) {
      x = kLeft;
      baseline += kLegendRow;
    }
    if (colour) {
      drawing.rect(x, baseline - kSwatch + 2, kSwatch, kSwatch - 2, filled(*colour));
    } else {
      const double mid = baseline - kLegendSize * 0.35;
      drawing.line(x, mid, x + kSwatch, mid, stroked(kChartLimitColour, 2, {4, 2}));
    }
    drawing.text(x + kSwatch + 6, baseline, text, textStyle(size));
    x += w + 18;
  }
  return baseline + kLegendSize * 0.3;
}

// A bar's value, written over it; on a bar narrower than the text, turned
// upright, inside the bar in white when it is tall enough, else over it
// when the plot has the room (from `plotTop` down).
void drawValue(Drawing& drawing, double centre, double barTop, double barWidth, double bottom, double plotTop,
               double value, const std::string& unit, Box& lastOver) {
  const std::string text = groupedText(value) + " " + unit;
  TextStyle s = textStyle(10, TextAnchor::middle);
  if (textWidth(text, 10) + 2 <= barWidth) {
    const Box box = textBox({centre, barTop - 4}, text, s);
    // A value that would touch the last one written is left out, and lastOver stays as it was for
    // the next bar to be tested against.
    if (!box.overlaps(lastOver) && box.top >= plotTop) {
      lastOver = drawing.text(centre, barTop - 4, text, s);
    }
    return;
  }
  s.rotate = -90;
  s.anchor = TextAnchor::start;
  // The letters shrink with the bar; under 7.5 pixels of bar width they would fall below size 6,
  // and the value is left out.
  s.size = std::min(10.0, barWidth * 0.8);
  if (s.size < 6) {
    return;
  }
  const double length = textWidth(text, s.size);
  // Turned upright, the letters lie mostly left of their baseline, so it is moved right of the
  // bar's middle to centre them.
  const double baseline = centre + s.size * 0.35;
  if (bottom - barTop >= length + 8) {
    s.fill = Rgb{0xff, 0xff, 0xff};
    drawing.text(baseline, bottom - 4, text, s);
  } else if (barTop - 4 - length >= plotTop) {
    drawing.text(baseline, barTop - 4, text, s);
  }
}

// The plot's rectangle and the value at its top.
struct PlotFrame {
  double left;
  double right;
  double top;
  double bottom;
  double high;  // the axis's top value

  // Zero lies on the bottom edge and `high`, which must not be zero, on the top one: with top 100,
  // bottom 400 and high 120, a value of 60 is at y = 250.
  [[nodiscard]] double yOf(double v) const { return bottom - v / high * (bottom - top); }
};

// The grid lines, ticks and their labels (none over the one before), and
// the quantity named upright beside them.
void drawValueAxis(Drawing& drawing, const PlotFrame& frame, const Axis& axis, double widest,
                   const EdgesChartOptions& options) {
  // Lies outside the picture, so the first label has nothing to collide with.
  Box last{-1, -1, -1, -1};
  for (double v : axis.ticks) {
    const double y = frame.yOf(v);
    drawing.line(frame.left, y, frame.right, y, stroked(kGridLine));
    drawing.line(frame.left - 5, y, frame.left, y, stroked(kFrame));
    const TextStyle s = textStyle(kTickSize, TextAnchor::end);
    if (!textBox({frame.left - 8, y + 4}, groupedText(v), s).overlaps(last)) {
      last = drawing.text(frame.left - 8, y + 4, groupedText(v), s);
    }
  }
  TextStyle upright = textStyle(12, TextAnchor::middle);
  upright.rotate = -90;
  drawing.text(frame.left - widest - 22, (frame.top + frame.bottom) / 2,
               options.quantity + " (" + options.unit.label + ")", upright);
}

// One group of bars per edge, a bar per scenario, the edge named below.
void drawBars(Drawing& drawing, const EdgeBars& bars, const PlotFrame& frame, const EdgesChartOptions& options) {
  // At least one group and one bar are counted, so that empty input does not divide by zero.
  const std::size_t groups = std::max<std::size_t>(1, bars.edges.size());
  const std::size_t perGroup = std::max<std::size_t>(1, bars.scenarios.size());
  const double groupWidth = (frame.right - frame.left) / static_cast<double>(groups);
  const double barWidth = groupWidth * 0.8 / static_cast<double>(perGroup);
  for (std::size_t g = 0; g < bars.edges.size(); ++g) {
    // The bars take the middle 80% of a group: with two edges over 600 pixels each group has 300,
    // its bars start 30 in, and three scenarios get 80 each.
    const double groupLeft = frame.left + groupWidth * (static_cast<double>(g) + 0.1);
    Box lastOver{-1, -1, -1, -1};
    for (std::size_t k = 0; k < bars.values.size(); ++k) {
      // The values are indexed by scenario, then edge. A missing or non-finite one leaves its slot
      // empty, as the bars' places follow from k alone.
      const double v = g < bars.values[k].size() ? bars.values[k][g] : NAN;
      if (!std::isfinite(v)) {
        continue;
      }
      const double x = groupLeft + barWidth * static_cast<double>(k);
      // A negative value gets a bar of no height but is still written with its sign.
      const double y = frame.yOf(std::max(v, 0.0));
      Paint paint = filled(kCurveColours[k % kCurveColours.size()]);
      paint.stroke = Rgb{0xff, 0xff, 0xff};
      drawing.rect(x, y, barWidth, frame.bottom - y, paint);
      drawValue(drawing, x + barWidth / 2, y, barWidth, frame.bottom, frame.top, v, options.unit.label, lastOver);
    }
    const TextStyle s = textStyle(12, TextAnchor::middle);
    const double centre = frame.left + groupWidth * (static_cast<double>(g) + 0.5);
    drawing.text(centre, frame.bottom + 20, bars.edges[g], s);
  }
}

}  // namespace

Drawing edgesChart(const EdgeBars& bars, const EdgesChartOptions& options) {
  Drawing drawing(options.width, options.height);
  const double titleBottom =
      drawTitle(drawing, wrappedTitle(options.title, options.width - 32), kLeft, 24, options.width - 32);
  const Axis axis = axisFor(std::max(highestOf(bars), 0.0));
  // The limit does not stretch the axis: one above the top is only named in the legend, as off the
  // scale.
  const bool limitShown = options.limit && *options.limit <= axis.top;
  const double widest = widestTickLabel(axis.ticks);
  PlotFrame frame{};
  // The quantity's name stands widest + 22 left of the plot, so a margin of widest + 40 keeps its
  // baseline 18 pixels inside the picture.
  frame.left = std::max(60.0, widest + 40);
  frame.right = options.width - kRight;
  frame.top = drawLegend(drawing, bars, options, limitShown, titleBottom + 10) + 16;
  // A tall legend in a low picture could bring the bottom above the top and turn the scale over;
  // 40 pixels of plot are kept at least.
  frame.bottom = std::max(frame.top + 40, options.height - kBottom);
  frame.high = axis.top;

  drawValueAxis(drawing, frame, axis, widest, options);
  drawBars(drawing, bars, frame, options);
  if (limitShown) {
    const double y = frame.yOf(*options.limit);
    drawing.line(frame.left, y, frame.right, y, stroked(kChartLimitColour, 2, {8, 4}));
  }
  drawing.rect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, stroked(kFrame));
  return drawing;
}

}  // namespace quorvel::pictures
