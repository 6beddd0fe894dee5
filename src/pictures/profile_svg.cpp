/*
 * Draws the profile chart as one SVG string. profileSvg derives the value axis from the curves and
 * the limit, fixes it in a Chart together with the X span and the plot size, and hands that Chart
 * to the helpers so that they share one mapping from meters and mG to pixels. SVG paints in
 * document order, so the calls run from the back to the front: grid lines and axes, edges and
 * limit, curves, frame, peaks, legend. With too little data for an X axis it returns a document
 * holding just the title and a message.
 */
#include "pictures/profile_svg.h"

#include <algorithm>
#include <cmath>

#include "pictures/contour.h"
#include "pictures/levels.h"
#include "pictures/svg_writer.h"

namespace quorvel::pictures {
namespace {

// Margins in pixels around the plot. The left one holds the tick numbers and the turned axis
// title, the top one the title and the legend, the bottom one the tick numbers and the axis title
// 40 below the plot, so a label moved outward needs a wider margin.
constexpr double kLeft = 78;
constexpr double kRight = 28;
constexpr double kTop = 64;
constexpr double kBottom = 58;

constexpr std::string_view kResultantColour = "#1f4e9a";
constexpr std::string_view kMaximumColour = "#e07b00";
constexpr std::string_view kLimitColour = "#d7191c";
constexpr std::string_view kRightOfWayColour = "#666666";

// Both mappings divide by a span, so x1 must be above x0 and v1 above v0, and v0 must be positive
// on a logarithmic scale. profileSvg checks the first and valueRange provides the others.
struct Chart {
  double x0, x1;  // meters
  double v0, v1;  // mG, the value axis
  bool logarithmic;
  double width, height;

  [[nodiscard]] double px(double x) const { return kLeft + (x - x0) / (x1 - x0) * width; }
  // SVG's y grows downward, so the fraction f is turned over: v0 lands on the bottom edge and v1
  // on the top. On a logarithmic axis from 1 to 100, the value 10 gives f = 0.5, half the height.
  [[nodiscard]] double py(double v) const {
    const double f = logarithmic ? std::log(v / v0) / std::log(v1 / v0) : (v - v0) / (v1 - v0);
    return kTop + (1 - f) * height;
  }
  [[nodiscard]] bool shows(double v) const { return std::isfinite(v) && v >= v0 && v <= v1 && (!logarithmic || v > 0); }
};

// The first usable value sets both ends, so the zeros that low and high start with never count as
// data: a lone 5 gives the span 5 to 5, not 0 to 5.
void extend(double v, bool logarithmic, double& low, double& high, bool& any) {
  if (!std::isfinite(v) || (logarithmic && v <= 0)) {
    return;
  }
  low = any ? std::min(low, v) : v;
  high = any ? std::max(high, v) : v;
  any = true;
}

// The value axis: from zero to a round value above the highest on a linear
// scale; whole decades around the values on a logarithmic one.
std::pair<double, double> valueRange(const ProfileCurves& curves, const ProfilePictureOptions& options) {
  double low = 0;
  double high = 0;
  bool any = false;
  for (const std::vector<double>* series : {&curves.resultant, &curves.maximum}) {
    for (double v : *series) {
      extend(v, options.logarithmic, low, high, any);
    }
  }
  // The limit widens the range like a data value, so its line stays on the chart even when both
  // curves lie far below it.
  if (options.limit) {
    extend(*options.limit, options.logarithmic, low, high, any);
  }
  if (options.logarithmic) {
    if (!any) {
      return {1, 10};
    }
    // Values from 3 to 250 give the axis 1 to 1000. When all are exactly 10, floor and ceil both
    // give 10, and the top is moved to 100 because an axis without span would make py divide by
    // zero.
    const double bottom = std::pow(10.0, std::floor(std::log10(low)));
    double top = std::pow(10.0, std::ceil(std::log10(high)));
    return {bottom, top > bottom ? top : bottom * 10};
  }
  if (!any || high <= 0) {
    return {0, 1};
  }
  // The 8 percent keeps the highest point off the top edge. A highest value of 100 asks for ticks
  // up to 108, which come in steps of 20, and 108 / 20 rounded up is 6 steps, so the axis ends at
  // 120.
  const std::vector<double> ticks = axisTicks(0, high * 1.08, 6);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : high;
  return {0, std::ceil(high * 1.08 / step) * step};
}

// A value the chart can't show ends the current line, and the next one shown starts another, so no
// stroke bridges the gap: 1, NaN, NaN, 2 gives two lines. The last line may be left empty, which
// SvgWriter::path skips.
std::vector<Polyline> curveLines(const std::vector<double>& xs, const std::vector<double>& values, const Chart& chart) {
  std::vector<Polyline> lines(1);
  for (std::size_t k = 0; k < xs.size() && k < values.size(); ++k) {
    if (chart.shows(values[k])) {
      lines.back().points.push_back({chart.px(xs[k]), chart.py(values[k])});
    } else if (!lines.back().points.empty()) {
      lines.emplace_back();
    }
  }
  return lines;
}

void drawValueAxis(SvgWriter& svg, const Chart& chart) {
  const TextStyle style{11, TextAnchor::end, false, "#222222", false, 0};
  std::vector<double> ticks;
  if (chart.logarithmic) {
    const int decades = static_cast<int>(std::lround(std::log10(chart.v1 / chart.v0)));
    for (double v : oneTwoFiveLevels(chart.v0, chart.v1)) {
      // The leading factor of the level: 200 / 100 = 2. The small addition keeps a power of ten
      // whose logarithm comes out just under a whole number from being read as 10 times the decade
      // below.
      const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
      const bool decade = std::fabs(mantissa - 1) < 1e-6;
      // Up to three decades have room for the 2 and 5 levels as well; a longer axis labels the
      // powers of ten alone.
      if (decade || decades <= 3) {
        ticks.push_back(v);
      }
    }
  } else {
    ticks = axisTicks(chart.v0, chart.v1, 6);
  }
  for (double v : ticks) {
    const double y = chart.py(v);
    svg.line(kLeft, y, kLeft + chart.width, y, R"(stroke="#dddddd" stroke-width="1")");
    svg.line(kLeft - 5, y, kLeft, y, "stroke=\"#444444\"");
    svg.text(kLeft - 8, y + 4, valueText(v), style);
  }
  svg.text(kLeft - 52, kTop + chart.height / 2, chart.logarithmic ? "field (mG, logarithmic)" : "field (mG)",
           {12, TextAnchor::middle, false, "#222222", false, -90});
}

void drawDistanceAxis(SvgWriter& svg, const Chart& chart, const LengthUnit& unit) {
  const double bottom = kTop + chart.height;
  const double f = unit.factor;
  // Ticks are chosen in the shown unit so that the labels are round there, then divided back to
  // meters for px: a tick at 100 ft stands at about 30.48 m. The target is one per 70 pixels, 11
  // at the default width of 900.
  for (double t : axisTicks(chart.x0 * f, chart.x1 * f, std::max(2, static_cast<int>(chart.width / 70)))) {
    const double x = chart.px(t / f);
    svg.line(x, bottom, x, bottom + 5, "stroke=\"#444444\"");
    svg.text(x, bottom + 18, valueText(t), {11, TextAnchor::middle, false, "#222222", false, 0});
  }
  svg.text(kLeft + chart.width / 2, bottom + 40, "distance across the line (" + unit.label + ")",
           {12, TextAnchor::middle, false, "#222222", false, 0});
}

// A found of false tells a curve with nothing to show from one whose highest value is zero.
struct Peak {
  double x = 0;
  double value = 0;
  bool found = false;
};

// The strict comparison keeps the first of several equal peaks. Values outside the axis are passed
// over, so the marker always falls inside the plot's height.
Peak highest(const std::vector<double>& xs, const std::vector<double>& values, const Chart& chart) {
  Peak peak;
  for (std::size_t k = 0; k < xs.size() && k < values.size(); ++k) {
    if (chart.shows(values[k]) && (!peak.found || values[k] > peak.value)) {
      peak = {xs[k], values[k], true};
    }
  }
  return peak;
}

std::string peakText(const Peak& peak, const LengthUnit& unit) {
  return valueText(peak.value) + " mG at " + valueText(peak.x * unit.factor) + " " + unit.label;
}

void drawPeak(SvgWriter& svg, const Peak& peak, const std::string& label, const Chart& chart, std::string_view colour,
              bool above) {
  if (!peak.found) {
    return;
  }
  const double x = chart.px(peak.x);
  const double y = chart.py(peak.value);
  svg.circle(x, y, 4, R"(fill="#ffffff" stroke=")" + std::string(colour) + R"(" stroke-width="2")");
  const double half = textWidth(label, 11) / 2;
  // The label is centred on the peak but pushed inward near the sides: with a half width of 90, a
  // peak on the left edge at 78 has its label centred at 170. std::clamp needs its bounds in
  // order, so the plot must be at least 4 pixels wider than the label.
  const double tx = std::clamp(x, kLeft + half + 2, kLeft + chart.width - half - 2);
  const double ty = above ? y - 9 : y + 24;
  svg.text(tx, ty, label, {11, TextAnchor::middle, true, std::string(colour), true, 0});
}

void drawLegend(SvgWriter& svg, const Chart& chart) {
  const double y = kTop - 14;
  double x = kLeft + chart.width;
  struct Entry {
    std::string_view label;
    std::string_view colour;
    std::string_view dash;
  };
  // Laid out from right to left, so the first entry ends up rightmost. The dash pattern repeats
  // the one profileSvg gives the maximum curve; change both together.
  const Entry entries[] = {{"maximum field", kMaximumColour, "6 3"}, {"resultant", kResultantColour, ""}};
  for (const Entry& e : entries) {
    const double w = textWidth(e.label, 11);
    x -= w;
    svg.text(x, y + 4, e.label, {11, TextAnchor::start, false, "#222222", false, 0});
    x -= 30;
    std::string attributes = "stroke=\"" + std::string(e.colour) + R"(" stroke-width="2")";
    if (!e.dash.empty()) {
      attributes += " stroke-dasharray=\"" + std::string(e.dash) + "\"";
    }
    svg.line(x, y, x + 24, y, attributes);
    x -= 18;
  }
}

}  // namespace

std::string profileSvg(const ProfileCurves& curves, const ProfilePictureOptions& options) {
  SvgWriter svg(options.width, options.height);
  const double titleSize = fittedSize(options.title, 15, options.width - kLeft - 16);
  svg.text(kLeft, 24, options.title, {titleSize, TextAnchor::start, true, "#222222", false, 0});
  // Chart::px divides by this span. The negated comparison also sends a NaN at either end here.
  if (curves.xs.size() < 2 || !(curves.xs.back() > curves.xs.front())) {
    svg.text(kLeft, 60, "The profile has too few points for a chart.",
             {12, TextAnchor::start, false, "#222222", false, 0});
    return svg.finish();
  }
  const auto [v0, v1] = valueRange(curves, options);
  const Chart chart{curves.xs.front(),
                    curves.xs.back(),
                    v0,
                    v1,
                    options.logarithmic,
                    options.width - kLeft - kRight,
                    options.height - kTop - kBottom};
  drawValueAxis(svg, chart);
  drawDistanceAxis(svg, chart, options.unit);
  if (options.rightOfWay) {
    const auto [a, b] = *options.rightOfWay;
    // The two edges may come in either order; the smaller one is taken as the left edge, and each
    // label is written on the outer side of its line.
    for (double edge : {a, b}) {
      if (edge < chart.x0 || edge > chart.x1) {
        continue;
      }
      const double x = chart.px(edge);
      svg.line(x, kTop, x, kTop + chart.height,
               "stroke=\"" + std::string(kRightOfWayColour) + R"(" stroke-width="1.5" stroke-dasharray="2 3")");
      svg.text(x + (edge == std::min(a, b) ? -4 : 4), kTop + 14, "right-of-way edge",
               {10, edge == std::min(a, b) ? TextAnchor::end : TextAnchor::start, false, std::string(kRightOfWayColour),
                true, 0});
    }
  }
  // valueRange has already made room for a usable limit, so this leaves out one that is not
  // finite, negative, or zero on a logarithmic scale.
  if (options.limit && chart.shows(*options.limit)) {
    const double y = chart.py(*options.limit);
    svg.line(kLeft, y, kLeft + chart.width, y,
             "stroke=\"" + std::string(kLimitColour) + R"(" stroke-width="1.5" stroke-dasharray="8 4")");
    svg.text(kLeft + chart.width - 4, y - 5, "limit " + valueText(*options.limit) + " mG",
             {11, TextAnchor::end, true, std::string(kLimitColour), true, 0});
  }
  // Drawn before the resultant, which therefore covers it where the two curves coincide.
  svg.path(curveLines(curves.xs, curves.maximum, chart),
           R"(fill="none" stroke=")" + std::string(kMaximumColour) +
               R"(" stroke-width="2" stroke-dasharray="6 3" stroke-linejoin="round")");
  svg.path(curveLines(curves.xs, curves.resultant, chart),
           R"(fill="none" stroke=")" + std::string(kResultantColour) + R"(" stroke-width="2" stroke-linejoin="round")");
  svg.rect(kLeft, kTop, chart.width, chart.height, R"(fill="none" stroke="#444444" stroke-width="1")");
  const Peak resultant = highest(curves.xs, curves.resultant, chart);
  const Peak maximum = highest(curves.xs, curves.maximum, chart);
  // The higher peak's label goes above it, the lower one's below; where both
  // curves peak at the same place and value, one label says so.
  const bool resultantHigher = !maximum.found || resultant.value >= maximum.value;
  // The texts are compared rather than the numbers, so peaks that differ only beyond the shown
  // digits, such as 12.34 and 12.31 at the same X, share one label instead of two with the same
  // figures.
  if (resultant.found && maximum.found && peakText(resultant, options.unit) == peakText(maximum, options.unit)) {
    drawPeak(svg, resultant, "both highest " + peakText(resultant, options.unit), chart, "#222222", true);
  } else {
    drawPeak(svg, resultant, "resultant highest " + peakText(resultant, options.unit), chart, kResultantColour,
             resultantHigher);
    drawPeak(svg, maximum, "maximum highest " + peakText(maximum, options.unit), chart, kMaximumColour,
             !resultantHigher);
  }
  drawLegend(svg, chart);
  return svg.finish();
}

}  // namespace quorvel::pictures
