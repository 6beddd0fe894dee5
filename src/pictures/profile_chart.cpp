#include "pictures/profile_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "pictures/chart_look.h"
#include "pictures/label_placer.h"
#include "pictures/levels.h"
#include "pictures/section_sketch.h"

namespace quorvel::pictures {
namespace {

constexpr double kRight = 28;
constexpr double kBottom = 58;
constexpr double kTitleBaseline = 24;

// How a line of the chart looks: its colour and dash pattern.
struct LineLook {
  Rgb colour;
  std::vector<double> dash;
};

// The curves' looks in order: the charts' colours (kCurveColours), each
// with its own dash so that a grey print keeps them apart too. Past the
// eighth the colours come round again, each time with the dashes shifted by
// one, so that no two of 64 curves look alike.

const std::array<std::vector<double>, 8>& curveDashes() {
  static const std::array<std::vector<double>, 8> dashes{{
      {},
      {6, 3},
      {2, 3},
      {10, 3, 2, 3},
      {12, 4},
      {4, 2, 4, 6},
      {1, 2},
      {8, 2, 2, 2, 2, 2},
  }};
  return dashes;
}

LineLook lookOf(std::size_t curve) {
  const std::size_t round = curve / kCurveColours.size();
  return {kCurveColours[curve % kCurveColours.size()], curveDashes()[(curve + round) % curveDashes().size()]};
}

const LineLook kLimitLook{kChartLimitColour, {8, 4}};
const LineLook kRightOfWayLook{kRightOfWayColour, {2, 3}};

Paint linePaint(const LineLook& look, double width) {
  Paint paint = stroked(look.colour, width, look.dash);
  paint.roundJoins = true;
  return paint;
}

struct Axis {
  double v0 = 0;
  double v1 = 1;
  bool logarithmic = false;
  std::vector<double> ticks;
};

void extend(double v, bool logarithmic, double& low, double& high, bool& any) {
  if (!std::isfinite(v) || (logarithmic && v <= 0)) {
    return;
  }
  low = any ? std::min(low, v) : v;
  high = any ? std::max(high, v) : v;
  any = true;
}

// Whole decades around the values from `low` to `high`, ticked at 1, 2
// and 5 of each over at most three decades, else at each decade only.
Axis logarithmicAxis(double low, double high) {
  Axis axis;
  axis.logarithmic = true;
  axis.v0 = std::pow(10.0, std::floor(std::log10(low)));
  const double top = std::pow(10.0, std::ceil(std::log10(high)));
  axis.v1 = top > axis.v0 ? top : axis.v0 * 10;
  const int decades = static_cast<int>(std::lround(std::log10(axis.v1 / axis.v0)));
  for (double v : oneTwoFiveLevels(axis.v0, axis.v1)) {
    const double mantissa = v / std::pow(10.0, std::floor(std::log10(v) + 1e-9));
    if (std::fabs(mantissa - 1) < 1e-6 || decades <= 3) {
      axis.ticks.push_back(v);
    }
  }
  return axis;
}

// From zero to the first round tick above `high`.
Axis linearAxis(double high) {
  Axis axis;
  const double step = linearStep(high);
  axis.v0 = 0;
  axis.v1 = linearTop(high, step);
  axis.ticks = stepTicks(axis.v1, step);
  return axis;
}

// The value axis: on a linear scale from zero to the first round tick above
// the highest value, whatever the limit; on a logarithmic one, whole
// decades around the values and the limit.
Axis valueAxis(const ProfileCurves& curves, const ProfilePictureOptions& options) {
  double low = 0;
  double high = 0;
  bool any = false;
  for (const ProfileCurve& curve : curves.curves) {
    for (double v : curve.values) {
      extend(v, options.logarithmic, low, high, any);
    }
  }
  if (options.logarithmic) {
    if (options.limit) {
      extend(*options.limit, true, low, high, any);
    }
    return any ? logarithmicAxis(low, high) : logarithmicAxis(1, 10);
  }
  return linearAxis(!any || high <= 0 ? 1 : high);
}

struct Plot {
  double left, top, width, height;
  double x0, x1;
  Axis axis;

  [[nodiscard]] double px(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  [[nodiscard]] double py(double v) const {
    const double f =
        axis.logarithmic ? std::log(v / axis.v0) / std::log(axis.v1 / axis.v0) : (v - axis.v0) / (axis.v1 - axis.v0);
    return top + (1 - f) * height;
  }
  [[nodiscard]] bool shows(double v) const {
    return std::isfinite(v) && v >= axis.v0 && v <= axis.v1 && (!axis.logarithmic || v > 0);
  }
  [[nodiscard]] Box box() const { return {left, top, left + width, top + height}; }
};

std::vector<Polyline> curveLines(const std::vector<double>& xs, const std::vector<double>& values, const Plot& plot) {
  std::vector<Polyline> lines(1);
  for (std::size_t k = 0; k < xs.size() && k < values.size(); ++k) {
    if (plot.shows(values[k])) {
      lines.back().points.push_back({plot.px(xs[k]), plot.py(values[k])});
    } else if (!lines.back().points.empty()) {
      lines.emplace_back();
    }
  }
  return lines;
}

struct Peak {
  double x = 0;
  double value = 0;
  bool found = false;
};

Peak highest(const std::vector<double>& xs, const std::vector<double>& values, const Plot& plot) {
  Peak peak;
  for (std::size_t k = 0; k < xs.size() && k < values.size(); ++k) {
    if (plot.shows(values[k]) && (!peak.found || values[k] > peak.value)) {
      peak = {xs[k], values[k], true};
    }
  }
  return peak;
}

// A line of the legend: a sample of the line (or a marker) and its text.
struct LegendEntry {
  std::string text;
  std::optional<LineLook> sample;
  std::optional<Rgb> marker;
};

// The peak labels of the chart, one per curve or one for all when every
// curve peaks at the same place and value.
struct PeakLabel {
  std::string text;
  Rgb colour;
  Peak peak;
};

std::vector<PeakLabel> peakLabels(const ProfileCurves& curves, const ProfilePictureOptions& options, const Plot& plot) {
  const std::string unit = " " + options.valueUnit.label;
  const auto where = [&](const Peak& p) {
    return groupedText(p.value) + unit + " at " + groupedText(p.x * options.unit.factor) + " " + options.unit.label;
  };
  std::vector<PeakLabel> labels;
  for (std::size_t k = 0; k < curves.curves.size(); ++k) {
    const Peak peak = highest(curves.xs, curves.curves[k].values, plot);
    if (peak.found) {
      labels.push_back({curves.curves[k].name + " highest " + where(peak), lookOf(k).colour, peak});
    }
  }
  const bool same = labels.size() > 1 && std::all_of(labels.begin(), labels.end(), [&](const PeakLabel& l) {
                      return where(l.peak) == where(labels.front().peak);
                    });
  if (same) {
    const Peak peak = labels.front().peak;
    labels = {{(labels.size() == 2 ? "both" : "all") + std::string(" highest ") + where(peak), kInk, peak}};
  }
  return labels;
}

// A legend's text as wide as `width` at most: cut at a character with an
// ellipsis after it when it is wider (a long scenario name in a small
// picture).
std::string fittedText(const std::string& text, double width) {
  if (textWidth(text, kLegendSize) <= width) {
    return text;
  }
  std::string cut = text;
  while (!cut.empty()) {
    // The last character: its continuation bytes, then its first.
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) {
      cut.pop_back();
    }
    if (!cut.empty()) {
      cut.pop_back();
    }
    if (textWidth(cut + "\u2026", kLegendSize) <= width) {
      return cut + "\u2026";
    }
  }
  return cut;
}

// Lays the legend out in rows from `left` to `right`, below the title; the
// y of the lowest row's bottom.
double drawLegend(Drawing& drawing, const std::vector<LegendEntry>& entries, double left, double right, double top) {
  double x = left;
  double baseline = top + kLegendSize;
  const TextStyle text = textStyle(kLegendSize);
  for (const LegendEntry& e : entries) {
    const std::string shown = fittedText(e.text, right - left - kSampleLength - 6);
    const double w = kSampleLength + 6 + textWidth(shown, kLegendSize);
    if (x > left && x + w > right) {
      x = left;
      baseline += kLegendRow;
    }
    const double mid = baseline - kLegendSize * 0.35;
    if (e.sample) {
      drawing.line(x, mid, x + kSampleLength, mid, linePaint(*e.sample, 2));
    } else if (e.marker) {
      Paint paint = stroked(*e.marker, 2);
      paint.fill = Rgb{0xff, 0xff, 0xff};
      drawing.circle(x + kSampleLength / 2, mid, 4, paint);
    }
    drawing.text(x + kSampleLength + 6, baseline, shown, text);
    x += w + 18;
  }
  return baseline + kLegendSize * 0.3;
}

// Writes each tick's label unless it would touch the one before.
void drawValueAxis(Drawing& drawing, const Plot& plot, double labelRight) {
  Box last{-1, -1, -1, -1};  // none yet: it overlaps nothing
  for (double v : plot.axis.ticks) {
    const double y = plot.py(v);
    drawing.line(plot.left, y, plot.left + plot.width, y, stroked(kGridLine));
    drawing.line(plot.left - 5, y, plot.left, y, stroked(kFrame));
    const std::string text = groupedText(v);
    const TextStyle s = textStyle(kTickSize, TextAnchor::end);
    const Box box = textBox({labelRight, y + 4}, text, s);
    if (!box.overlaps(last)) {
      last = drawing.text(labelRight, y + 4, text, s);
    }
  }
}

void drawDistanceAxis(Drawing& drawing, const Plot& plot, const LengthUnit& unit, const std::string& name) {
  const double bottom = plot.top + plot.height;
  const double f = unit.factor;
  Box last{-1, -1, -1, -1};  // none yet: it overlaps nothing
  for (double t : axisTicks(plot.x0 * f, plot.x1 * f, std::max(2, static_cast<int>(plot.width / 70)))) {
    const double x = plot.px(t / f);
    drawing.line(x, bottom, x, bottom + 5, stroked(kFrame));
    const std::string text = groupedText(t);
    const TextStyle s = textStyle(kTickSize, TextAnchor::middle);
    Box box = textBox({x, bottom + 18}, text, s);
    box.left -= 4;
    if (box.within({0, 0, drawing.width(), drawing.height()}) && !box.overlaps(last)) {
      drawing.text(x, bottom + 18, text, s);
      last = box;
    }
  }
  drawing.text(plot.left + plot.width / 2, bottom + 40, name + " (" + unit.label + ")",
               textStyle(12, TextAnchor::middle));
}

// The plot fitted across the picture beside the value axis' widest tick
// label; its top and height wait for the legend above it.
struct FittedPlot {
  Plot plot;
  double widestTick = 0;
};

FittedPlot fittedPlot(const ProfileCurves& curves, const ProfilePictureOptions& options) {
  FittedPlot fitted{{0, 0, 0, 0, curves.xs.front(), curves.xs.back(), valueAxis(curves, options)}};
  fitted.widestTick = widestTickLabel(fitted.plot.axis.ticks);
  fitted.plot.left = std::max(60.0, fitted.widestTick + 40);
  fitted.plot.width = options.width - fitted.plot.left - kRight;
  return fitted;
}

bool limitShown(const ProfilePictureOptions& options, const Plot& plot) {
  return options.limit && plot.shows(*options.limit);
}

// The legend: each curve, the limit (or that it is off the scale), the
// right-of-way edges, and the peak labels that found no place in the plot.
std::vector<LegendEntry> legendEntries(const ProfileCurves& curves, const ProfilePictureOptions& options,
                                       const Plot& plot, const std::vector<PeakLabel>& peaks,
                                       const std::set<std::size_t>& peaksInLegend) {
  std::vector<LegendEntry> legend;
  for (std::size_t k = 0; k < curves.curves.size(); ++k) {
    legend.push_back({curves.curves[k].name, lookOf(k), {}});
  }
  if (options.limit) {
    legend.push_back({"limit " + groupedText(*options.limit) + " " + options.valueUnit.label +
                          (limitShown(options, plot) ? "" : ", off the scale"),
                      kLimitLook,
                      {}});
  }
  if (options.rightOfWay) {
    const auto [a, b] = *options.rightOfWay;
    const double f = options.unit.factor;
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    const auto off = [&plot](double edge) { return edge < plot.x0 || edge > plot.x1; };
    // An edge beyond the distances drawn has no line in the plot: the
    // legend says so, as it does of a limit off the scale.
    const std::string beyond = off(low) && off(high) ? ", both off the chart"
                               : off(low)            ? ", " + groupedText(low * f) + " off the chart"
                               : off(high)           ? ", " + groupedText(high * f) + " off the chart"
                                                     : "";
    legend.push_back({"right-of-way edges at " + groupedText(low * f) + " and " + groupedText(high * f) + " " +
                          options.unit.label + beyond,
                      kRightOfWayLook,
                      {}});
  }
  for (std::size_t k : peaksInLegend) {
    if (k < peaks.size()) {
      legend.push_back({peaks[k].text, {}, peaks[k].colour});
    }
  }
  return legend;
}

// Both axes with their ticks and names.
void drawAxes(Drawing& drawing, const FittedPlot& fitted, const ProfilePictureOptions& options) {
  const Plot& plot = fitted.plot;
  drawValueAxis(drawing, plot, plot.left - 8);
  TextStyle name = textStyle(12, TextAnchor::middle);
  name.rotate = -90;
  drawing.text(plot.left - fitted.widestTick - 22, plot.top + plot.height / 2,
               options.quantity + " (" + options.valueUnit.label + (plot.axis.logarithmic ? ", logarithmic)" : ")"),
               name);
  drawDistanceAxis(drawing, plot, options.unit, options.distanceName);
}

// The right-of-way edges within the plot and the limit line where it falls
// on the axis, each kept free of labels.
void drawLimits(Drawing& drawing, LabelPlacer& placer, const Plot& plot, const ProfilePictureOptions& options) {
  if (options.rightOfWay) {
    const auto [a, b] = *options.rightOfWay;
    for (double edge : {a, b}) {
      if (edge >= plot.x0 && edge <= plot.x1) {
        const double x = plot.px(edge);
        drawing.line(x, plot.top, x, plot.top + plot.height, linePaint(kRightOfWayLook, 1.5));
        placer.take({x - 1, plot.top, x + 1, plot.top + plot.height});
      }
    }
  }
  if (limitShown(options, plot)) {
    const double y = plot.py(*options.limit);
    drawing.line(plot.left, y, plot.left + plot.width, y, linePaint(kLimitLook, 1.5));
    placer.take({plot.left, y - 1, plot.left + plot.width, y + 1});
  }
}

// The curves, the first drawn last, over the others, and kept free of
// labels.
void drawCurves(Drawing& drawing, LabelPlacer& placer, const ProfileCurves& curves, const Plot& plot) {
  for (std::size_t k = curves.curves.size(); k-- > 0;) {
    std::vector<Polyline> drawn = curveLines(curves.xs, curves.curves[k].values, plot);
    for (const Polyline& line : drawn) {
      placer.takeLine(line.points, 2);
    }
    drawing.path(std::move(drawn), linePaint(lookOf(k), 2));
  }
}

void drawPeakMarkers(Drawing& drawing, LabelPlacer& placer, const std::vector<PeakLabel>& peaks, const Plot& plot) {
  for (const PeakLabel& label : peaks) {
    const double x = plot.px(label.peak.x);
    const double y = plot.py(label.peak.value);
    Paint marker = stroked(label.colour, 2);
    marker.fill = Rgb{0xff, 0xff, 0xff};
    drawing.circle(x, y, 4, marker);
    placer.take({x - 5, y - 5, x + 5, y + 5});
  }
}

// Where a peak label of half width `half` may go, in the order tried:
// above the marker first, then below, beside it, and further off, each
// height tried centred and then slid sideways by a quarter and a half of
// the label; a label near the frame slides inwards rather than being
// dropped.
std::vector<LabelPlace> peakLabelPlaces(double x, double y, double half, const Plot& plot) {
  const auto centred = [&](double at) { return std::clamp(at, plot.left + half, plot.left + plot.width - half); };
  std::vector<LabelPlace> places{{{x + 9, y + 4}, TextAnchor::start}, {{x - 9, y + 4}, TextAnchor::end}};
  for (double dy : {-11.0, 20.0, -26.0, 36.0, -44.0, 54.0, -70.0, 80.0}) {
    for (double slide : {0.0, -0.5, 0.5, -1.0, 1.0}) {
      places.push_back({{centred(x + slide * half), y + dy}});
    }
  }
  // Beside the marker comes after the two nearest heights.
  std::rotate(places.begin(), places.begin() + 2, places.begin() + 12);
  return places;
}

// Places the peak labels not in the legend; the labels with no free place.
std::set<std::size_t> placePeakLabels(Drawing& drawing, LabelPlacer& placer, const std::vector<PeakLabel>& peaks,
                                      const Plot& plot, const std::set<std::size_t>& peaksInLegend) {
  std::set<std::size_t> unplaced;
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    if (peaksInLegend.contains(k)) {
      continue;
    }
    TextStyle s = textStyle(11, TextAnchor::middle, peaks[k].colour);
    s.bold = true;
    s.halo = true;
    const double half = textWidth(peaks[k].text, 11, true) / 2 + 2;
    const std::vector<LabelPlace> places =
        peakLabelPlaces(plot.px(peaks[k].peak.x), plot.py(peaks[k].peak.value), half, plot);
    if (!placer.place(drawing, peaks[k].text, s, places)) {
      unplaced.insert(k);
    }
  }
  return unplaced;
}

struct Drawn {
  Drawing drawing;
  std::set<std::size_t> unplaced;  // the peak labels with no free place
};

// The title, the legend below it, then the plot in the room left: its
// axes, limits, curves, the peaks' markers and their labels.
Drawn drawChart(const ProfileCurves& curves, const ProfilePictureOptions& options,
                const std::set<std::size_t>& peaksInLegend) {
  Drawn result{Drawing(options.width, options.height), {}};
  Drawing& drawing = result.drawing;
  const double titleBottom =
      drawTitle(drawing, wrappedTitle(options.title, options.width - 32), 16, kTitleBaseline, options.width - 32);
  FittedPlot fitted = fittedPlot(curves, options);
  Plot& plot = fitted.plot;
  const std::vector<PeakLabel> peaks = peakLabels(curves, options, plot);
  plot.top = drawLegend(drawing, legendEntries(curves, options, plot, peaks, peaksInLegend), 16, options.width - kRight,
                        titleBottom + 10) +
             14;
  if (!options.section.empty()) {
    // A third of the room at most, and the plot 120 pixels high at least.
    const double room =
        std::min((options.height - plot.top - kBottom) * 0.35, options.height - plot.top - kBottom - 130);
    const double h = sketchHeight(options.section, plot.x0, plot.x1, plot.width, room);
    drawSectionSketch(drawing, {{plot.left, plot.top, plot.left + plot.width, plot.top + h}, plot.x0, plot.x1},
                      options.section, options.unit);
    plot.top += h > 0 ? h + 10 : 0;
  }
  plot.height = std::max(40.0, options.height - plot.top - kBottom);

  drawAxes(drawing, fitted, options);
  LabelPlacer placer(plot.box());
  drawLimits(drawing, placer, plot, options);
  drawCurves(drawing, placer, curves, plot);
  drawing.rect(plot.left, plot.top, plot.width, plot.height, stroked(kFrame));
  drawPeakMarkers(drawing, placer, peaks, plot);
  result.unplaced = placePeakLabels(drawing, placer, peaks, plot, peaksInLegend);
  return result;
}

}  // namespace

Drawing profileChart(const ProfileCurves& curves, const ProfilePictureOptions& options) {
  if (curves.xs.size() < 2 || !(curves.xs.back() > curves.xs.front())) {
    Drawing drawing(options.width, options.height);
    TextStyle title = textStyle(15);
    title.bold = true;
    drawing.text(16, kTitleBaseline, options.title, title);
    drawing.text(16, 60, "The profile has too few points for a chart.", textStyle(12));
    return drawing;
  }
  // A peak label with no free place in the plot goes to the legend; the
  // chart is drawn again with the smaller plot that leaves.
  std::set<std::size_t> inLegend;
  for (;;) {
    Drawn drawn = drawChart(curves, options, inLegend);
    const bool settled =
        std::all_of(drawn.unplaced.begin(), drawn.unplaced.end(), [&](std::size_t k) { return inLegend.contains(k); });
    if (settled) {
      return std::move(drawn.drawing);
    }
    inLegend.insert(drawn.unplaced.begin(), drawn.unplaced.end());
  }
}

}  // namespace quorvel::pictures
