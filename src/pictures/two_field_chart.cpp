/*
 * Lays out and draws a chart with two value axes over one distance axis. drawChart works from the
 * top down: title, legend and sketch each take their height, and the plot gets what is left. The
 * axes are fitted first, because their tick labels set the side margins and the legend says
 * whether a limit lies on its axis. Limits and curves then claim their room in a shared
 * LabelPlacer before drawEdges looks for free places for its values. If one finds none,
 * twoFieldChart draws the whole chart a second time with those values in the legend.
 */
#include "pictures/two_field_chart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/chart_look.h"
#include "pictures/label_placer.h"
#include "pictures/levels.h"
#include "pictures/section_sketch.h"

namespace quorvel::pictures {
namespace {

// The margin of the title and the legend, on the right as well as the left; the title's width of
// 32 less than the drawing is twice this.
constexpr double kLeft = 16;
// Holds the distance axis below the plot: tick labels at 18 pixels and the axis' name at 40.
constexpr double kBottom = 58;

// The profile chart's first two curve colours, apart for a reader who
// cannot tell red from green; the electric curve dashed too, for a grey
// print.
constexpr Rgb kMagneticColour = kCurveColours[0];
constexpr Rgb kElectricColour = kCurveColours[1];
const std::vector<double> kElectricDash{6, 3};
const std::vector<double> kEdgeDash{2, 3};
const std::vector<double> kLimitDash{8, 4};

// A linear axis from zero to the first round tick above the highest value.
struct Axis {
  double top = 1;
  std::vector<double> ticks;
};

// Fits the axis to the curve alone; the field's limit is not looked at, so it may lie above the
// top. NaN and infinite values are passed over, and negative ones never raise the highest value
// above zero.
Axis axisFor(const std::vector<double>& values) {
  double high = 0;
  for (double v : values) {
    if (std::isfinite(v)) {
      high = std::max(high, v);
    }
  }
  // A curve with no positive value still gets an axis, fitted to 1, so that py has a top to divide
  // by.
  if (!(high > 0)) {
    high = 1;
  }
  const double step = linearStep(high);
  Axis axis;
  axis.top = linearTop(high, step);
  axis.ticks = stepTicks(axis.top, step);
  return axis;
}

// Maps meters and field values to pixels. px needs x1 above x0, which drawChart checks before it
// draws a plot.
struct Plot {
  Box box;
  double x0 = 0;
  double x1 = 1;
  [[nodiscard]] double px(double x) const { return box.left + (x - x0) / (x1 - x0) * (box.right - box.left); }
  [[nodiscard]] double py(double v, const Axis& axis) const {
    // Pixels grow downwards, so zero lies on the bottom edge and the axis' top on the upper one:
    // with the box from 100 to 400 and a top of 50, a value of 20 falls at 400 - 0.4 * 300 = 280.
    return box.bottom - v / axis.top * (box.bottom - box.top);
  }
};

std::string lengthText(double meters, const LengthUnit& unit) {
  return groupedText(meters * unit.factor) + " " + unit.label;
}

// Call it only for a field that has a limit. The test for being shown must stay the same as in
// drawLimit, or the legend would disagree with the plot.
std::string limitText(const FieldCurve& field, const Axis& axis) {
  const bool shown = field.limit && *field.limit <= axis.top;
  return "limit " + groupedText(*field.limit) + " " + field.unit.label + (shown ? "" : ", off the scale");
}

// One legend entry: a line sample in its colour and dash, and its text.
struct Entry {
  std::string text;
  Rgb colour;
  std::vector<double> dash;
};

// Fills rows from the left and returns the y just below the last one, from which drawChart places
// what follows.
double drawLegend(Drawing& drawing, const std::vector<Entry>& entries, double right, double top) {
  double x = kLeft;
  double baseline = top + kLegendSize;
  for (const Entry& e : entries) {
    // A text too long for a row of its own is given a size meant to fit beside its sample.
    const double size = fittedSize(e.text, kLegendSize, right - kLeft - kSampleLength - 6);
    const double w = kSampleLength + 6 + textWidth(e.text, size);
    // The first entry of a row stays there however wide it is; without the test on x an overlong
    // one would leave an empty row above it.
    if (x > kLeft && x + w > right) {
      x = kLeft;
      baseline += kLegendRow;
    }
    const double mid = baseline - kLegendSize * 0.35;
    drawing.line(x, mid, x + kSampleLength, mid, stroked(e.colour, 2, e.dash));
    drawing.text(x + kSampleLength + 6, baseline, e.text, textStyle(size));
    x += w + 18;
  }
  return baseline + kLegendSize * 0.3;
}

std::string edgeValuesText(const EdgeValues& edge, const TwoFieldCurves& curves) {
  return groupedText(edge.magnetic) + " " + curves.magnetic.unit.label + ", " + groupedText(edge.electric) + " " +
         curves.electric.unit.label;
}

// The legend; with `edgeValues`, each edge's values in it too (when the
// plot has no room for them beside the edges).
std::vector<Entry> legendOf(const TwoFieldCurves& curves, const TwoFieldOptions& options,
                            const std::array<Axis, 2>& axes, bool edgeValues) {
  // Both curves are named first, then the limits that are set, on the scale or not, then the edges
  // in one entry. An edge outside the plot is listed too.
  std::vector<Entry> legend{
      {"magnetic field, resultant (" + curves.magnetic.unit.label + ", left)", kMagneticColour, {}},
      {"electric field, resultant (" + curves.electric.unit.label + ", right)", kElectricColour, kElectricDash}};
  if (curves.magnetic.limit) {
    legend.push_back({"magnetic " + limitText(curves.magnetic, axes[0]), kMagneticColour, kLimitDash});
  }
  if (curves.electric.limit) {
    legend.push_back({"electric " + limitText(curves.electric, axes[1]), kElectricColour, kLimitDash});
  }
  if (!options.edges.empty()) {
    std::string text = "right-of-way edges at ";
    for (std::size_t k = 0; k < options.edges.size(); ++k) {
      text += (k == 0 ? "" : " and ") + lengthText(options.edges[k].x, options.unit) +
              (edgeValues ? " (" + edgeValuesText(options.edges[k], curves) + ")" : "");
    }
    legend.push_back({text, kRightOfWayColour, kEdgeDash});
  }
  return legend;
}

// The ticks of one value axis, on the left or the right of the plot, and
// its name turned upright beside them.
void drawValueAxis(Drawing& drawing, const Plot& plot, const Axis& axis, const std::string& name, Rgb colour,
                   bool right) {
  const double edge = right ? plot.box.right : plot.box.left;
  // The direction away from the plot, by which the tick marks, labels and name are mirrored from
  // one side to the other.
  const double out = right ? 1 : -1;
  Box last{-1, -1, -1, -1};  // none yet: it overlaps nothing
  for (double v : axis.ticks) {
    const double y = plot.py(v, axis);
    // Only the left axis draws grid lines, as the two axes' ticks need not fall at the same
    // heights.
    if (!right) {
      drawing.line(plot.box.left, y, plot.box.right, y, stroked(kGridLine));
    }
    drawing.line(edge, y, edge + 5 * out, y, stroked(colour));
    const TextStyle s = textStyle(kTickSize, right ? TextAnchor::start : TextAnchor::end, colour);
    const Point at{edge + 8 * out, y + 4};
    // A label that would touch the last one drawn is left out, though its tick mark stays.
    if (!textBox(at, groupedText(v), s).overlaps(last)) {
      last = drawing.text(at.x, at.y, groupedText(v), s);
    }
  }
  TextStyle upright = textStyle(12, TextAnchor::middle, colour);
  upright.rotate = -90;
  // Text turned by -90 degrees rises to the left of its baseline: away from the ticks on the left
  // side, but back towards them on the right, hence 8 pixels more there. The right margin in
  // drawChart is 8 wider for the same reason.
  drawing.text(edge + out * (widestTickLabel(axis.ticks) + 22) + (right ? 8 : 0), (plot.box.top + plot.box.bottom) / 2,
               name, upright);
}

void drawDistanceAxis(Drawing& drawing, const Plot& plot, const LengthUnit& unit) {
  const double f = unit.factor;
  Box last{-1, -1, -1, -1};
  const double width = plot.box.right - plot.box.left;
  // The ticks are chosen in the shown unit, so that they are round numbers to the reader, and
  // turned back into meters for px. About one per 70 pixels is asked for: 11 for a plot 780 wide.
  for (double t : axisTicks(plot.x0 * f, plot.x1 * f, std::max(2, static_cast<int>(width / 70)))) {
    const double x = plot.px(t / f);
    drawing.line(x, plot.box.bottom, x, plot.box.bottom + 5, stroked(kFrame));
    const TextStyle s = textStyle(kTickSize, TextAnchor::middle);
    Box box = textBox({x, plot.box.bottom + 18}, groupedText(t), s);
    // Keeps at least 4 pixels between neighbouring labels.
    box.left -= 4;
    if (box.within({0, 0, drawing.width(), drawing.height()}) && !box.overlaps(last)) {
      drawing.text(x, plot.box.bottom + 18, groupedText(t), s);
      last = box;
    }
  }
  drawing.text((plot.box.left + plot.box.right) / 2, plot.box.bottom + 40,
               "distance across the line (" + unit.label + ")", textStyle(12, TextAnchor::middle));
}

// Splits the curve wherever a value is missing, negative or above the axis, so that no line is
// drawn across the gap.
std::vector<Polyline> curveLines(const std::vector<double>& xs, const std::vector<double>& values, const Plot& plot,
                                 const Axis& axis) {
  std::vector<Polyline> lines(1);
  for (std::size_t k = 0; k < xs.size() && k < values.size(); ++k) {
    if (std::isfinite(values[k]) && values[k] >= 0 && values[k] <= axis.top) {
      lines.back().points.push_back({plot.px(xs[k]), plot.py(values[k], axis)});
    } else if (!lines.back().points.empty()) {
      lines.emplace_back();
    }
  }
  return lines;
}

void drawCurve(Drawing& drawing, LabelPlacer& placer, const std::vector<Polyline>& lines, Rgb colour,
               const std::vector<double>& dash) {
  // The curve's room is claimed here so that edge values placed later keep clear of it.
  for (const Polyline& line : lines) {
    placer.takeLine(line.points, 2);
  }
  Paint paint = stroked(colour, 2, dash);
  paint.roundJoins = true;
  drawing.path(lines, paint);
}

void drawLimit(Drawing& drawing, LabelPlacer& placer, const Plot& plot, const FieldCurve& field, const Axis& axis,
               Rgb colour) {
  if (field.limit && *field.limit <= axis.top) {
    const double y = plot.py(*field.limit, axis);
    drawing.line(plot.box.left, y, plot.box.right, y, stroked(colour, 1.5, kLimitDash));
    placer.take({plot.box.left, y - 1, plot.box.right, y + 1});
  }
}

// Each edge's line across the plot, then (unless the legend holds them)
// the value of each field there in its curve's colour beside the line, at
// the first free height from the top; false when one found no room.
bool drawEdges(Drawing& drawing, LabelPlacer& placer, const Plot& plot, const TwoFieldCurves& curves,
               const TwoFieldOptions& options, bool valuesInLegend) {
  std::vector<double> shown;
  // Every edge's line is drawn and claimed before any value is placed, so one edge's values also
  // keep clear of the other's line.
  for (const EdgeValues& edge : options.edges) {
    if (edge.x >= plot.x0 && edge.x <= plot.x1) {
      const double x = plot.px(edge.x);
      drawing.line(x, plot.box.top, x, plot.box.bottom, stroked(kRightOfWayColour, 1.5, kEdgeDash));
      placer.take({x - 1, plot.box.top, x + 1, plot.box.bottom});
    }
  }
  if (valuesInLegend) {
    return true;
  }
  bool placed = true;
  for (const EdgeValues& edge : options.edges) {
    const std::array<std::pair<std::string, Rgb>, 2> texts{{
        {groupedText(edge.magnetic) + " " + curves.magnetic.unit.label, kMagneticColour},
        {groupedText(edge.electric) + " " + curves.electric.unit.label, kElectricColour},
    }};
    const bool inside = edge.x >= plot.x0 && edge.x <= plot.x1;
    const double x = plot.px(std::clamp(edge.x, plot.x0, plot.x1));
    // Outwards of the line first: the left edge's values to its left.
    const bool leftEdge = edge.x <= (plot.x0 + plot.x1) / 2;
    for (const auto& [text, colour] : texts) {
      TextStyle s = textStyle(11, TextAnchor::start, colour);
      s.bold = true;
      s.halo = true;
      std::vector<LabelPlace> places;
      // Offers baselines every 13 pixels down the line, with both sides at each height. An edge
      // outside the plot gets no places, since it has no line to stand beside.
      for (double y = plot.box.top + 14; inside && y < plot.box.bottom - 4; y += 13) {
        places.push_back({{x - 5, y}, TextAnchor::end});
        places.push_back({{x + 5, y}, TextAnchor::start});
        if (!leftEdge) {
          std::swap(places[places.size() - 2], places.back());
        }
      }
      // The placer is called before the flag is tested; the other way round, one failure would
      // keep the remaining values from being tried.
      placed = placer.place(drawing, text, s, places) && placed;
    }
  }
  return placed;
}

struct Drawn {
  Drawing drawing;
  // Starts as true so that the early return for too few points does not cause a second drawing.
  bool edgesPlaced = true;
};

// The title, the legend, the sketch, then the plot with its axes, limits,
// curves and edges.
Drawn drawChart(const TwoFieldCurves& curves, const TwoFieldOptions& options, bool edgeValuesInLegend) {
  Drawn result{Drawing(options.width, options.height)};
  Drawing& drawing = result.drawing;
  const double titleBottom =
      drawTitle(drawing, wrappedTitle(options.title, options.width - 32), kLeft, 24, options.width - 32);
  // Written as a negation so that a NaN at either end is turned away too.
  if (curves.xs.size() < 2 || !(curves.xs.back() > curves.xs.front())) {
    drawing.text(kLeft, titleBottom + 30, "The profile has too few points for a chart.", textStyle(12));
    return result;
  }
  const std::array<Axis, 2> axes{axisFor(curves.magnetic.values), axisFor(curves.electric.values)};
  Plot plot;
  plot.x0 = curves.xs.front();
  plot.x1 = curves.xs.back();
  plot.box.left = std::max(60.0, widestTickLabel(axes[0].ticks) + 40);
  plot.box.right = options.width - std::max(60.0, widestTickLabel(axes[1].ticks) + 48);
  double top = drawLegend(drawing, legendOf(curves, options, axes, edgeValuesInLegend), options.width - kLeft,
                          titleBottom + 10) +
               14;
  plot.box.bottom = options.height - kBottom;
  if (!options.section.empty()) {
    const double width = plot.box.right - plot.box.left;
    // A third of the room at most, and the plot 120 pixels high at least.
    const double h = sketchHeight(options.section, plot.x0, plot.x1, width,
                                  std::min((plot.box.bottom - top) * 0.35, plot.box.bottom - top - 130));
    // The sketch shares the plot's sides and X range, so conductors can stand above their
    // distances. With 300 pixels of room it gets at most 105, the smaller of 105 and 170; with 180
    // the bound is 50, too little for a sketch, and the height is 0, for which nothing is drawn.
    drawSectionSketch(drawing, {{plot.box.left, top, plot.box.right, top + h}, plot.x0, plot.x1}, options.section,
                      options.unit);
    top += h > 0 ? h + 10 : 0;
  }
  plot.box.top = top;
  // Keeps the plot at least 40 pixels high when the title and legend take up the drawing, so that
  // its top never passes its bottom.
  plot.box.bottom = std::max(plot.box.top + 40, plot.box.bottom);

  drawValueAxis(drawing, plot, axes[0], "magnetic field (" + curves.magnetic.unit.label + ")", kMagneticColour, false);
  drawValueAxis(drawing, plot, axes[1], "electric field (" + curves.electric.unit.label + ")", kElectricColour, true);
  drawDistanceAxis(drawing, plot, options.unit);
  // Made only now that the box has its final size.
  LabelPlacer placer(plot.box);
  drawLimit(drawing, placer, plot, curves.magnetic, axes[0], kMagneticColour);
  drawLimit(drawing, placer, plot, curves.electric, axes[1], kElectricColour);
  drawCurve(drawing, placer, curveLines(curves.xs, curves.electric.values, plot, axes[1]), kElectricColour,
            kElectricDash);
  // Drawn after the electric curve, so the magnetic one lies on top where they cross.
  drawCurve(drawing, placer, curveLines(curves.xs, curves.magnetic.values, plot, axes[0]), kMagneticColour, {});
  drawing.rect(plot.box.left, plot.box.top, plot.box.right - plot.box.left, plot.box.bottom - plot.box.top,
               stroked(kFrame));
  result.edgesPlaced = drawEdges(drawing, placer, plot, curves, options, edgeValuesInLegend);
  return result;
}

}  // namespace

Drawing twoFieldChart(const TwoFieldCurves& curves, const TwoFieldOptions& options) {
  // The edges' values go to the legend when the plot has no room for them,
  // and the chart is drawn again with the smaller plot that leaves.
  Drawn drawn = drawChart(curves, options, false);
  if (!drawn.edgesPlaced) {
    // The second result needs no check: with the values in the legend, drawEdges only draws the
    // lines and returns true.
    drawn = drawChart(curves, options, true);
  }
  // The move is spelled out because a member of a local variable would otherwise be copied.
  return std::move(drawn.drawing);
}

}  // namespace quorvel::pictures
