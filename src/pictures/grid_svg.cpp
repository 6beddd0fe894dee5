/*
 * Builds the map picture as SVG text. frameFor fixes one mapping from meters to pixels, and each
 * drawing function places its marks through it. The contours are computed in grid coordinates and
 * moved to pixels just before they are written. gridSvg chooses the levels and the colour scale
 * once and hands the same ones to the map and the colour bar, so the two agree. SVG paints later
 * elements over earlier ones, so the order of the draw calls in gridSvg is the layering.
 */
#include "pictures/grid_svg.h"

#include <algorithm>
#include <cmath>

#include "pictures/colour_scale.h"
#include "pictures/contour.h"
#include "pictures/levels.h"
#include "pictures/svg_writer.h"

namespace quorvel::pictures {
namespace {

// The margins hold what stands outside the map: height ticks on the left, the title above,
// distance ticks and their caption below. The right one is widest because the colour bar's labels
// start 53 px beyond the map (28 + 18 + 7).
constexpr double kLeft = 72;
constexpr double kRight = 150;
constexpr double kTop = 46;
constexpr double kBottom = 58;
// A grid much wider than high (or the reverse) would be a sliver at one
// scale for both axes; beyond these heights the axes get their own scales.
constexpr double kLeastPlotHeight = 180;
constexpr double kMostPlotHeight = 620;

// Shared by the contour on the map and the mark on the colour bar, so a reader can match them.
constexpr std::string_view kLimitColour = "#d7191c";

// Meters of the grid to pixels of the picture.
struct Frame {
  // The grid's left edge and its top edge in meters; they land on the map's upper left corner.
  double x0 = 0;
  double y1 = 0;
  double xScale = 1;
  double yScale = 1;
  double width = 0;
  double height = 0;

  [[nodiscard]] double px(double x) const { return kLeft + (x - x0) * xScale; }
  // Pixel y grows downwards while height grows upwards, hence the distance from the top edge y1.
  [[nodiscard]] double py(double y) const { return kTop + (y1 - y) * yScale; }
  [[nodiscard]] Point at(Point p) const { return {px(p.x), py(p.y)}; }
};

// Needs a grid with some extent on both axes, since it divides by both spans; gridSvg turns away
// grids with fewer than two columns or rows first.
Frame frameFor(const ValueGrid& grid, double pictureWidth) {
  Frame f;
  const double x0 = grid.xs().front();
  const double x1 = grid.xs().back();
  const double y0 = grid.ys().front();
  const double y1 = grid.ys().back();
  f.x0 = x0;
  f.y1 = y1;
  f.width = std::max(200.0, pictureWidth - kLeft - kRight);
  f.xScale = f.width / (x1 - x0);
  f.yScale = f.xScale;
  f.height = (y1 - y0) * f.yScale;
  // Too high: both scales shrink together, so shapes keep their proportions and the map gets
  // narrower. At a picture width of 900 the map starts 678 px wide; a grid of 100 m by 200 m would
  // be 1356 px high, so it gets 3.1 px per meter and a width of 310.
  if (f.height > kMostPlotHeight) {
    f.yScale = f.xScale = kMostPlotHeight / (y1 - y0);
    f.width = (x1 - x0) * f.xScale;
    f.height = kMostPlotHeight;
  } else if (f.height < kLeastPlotHeight) {
    // Too flat: only the vertical scale grows. A grid of 100 m by 20 m at 6.78 px per meter would
    // be 135.6 px high, so heights are drawn at 9 px per meter instead.
    f.height = kLeastPlotHeight;
    f.yScale = kLeastPlotHeight / (y1 - y0);
  }
  return f;
}

// Changes its own copy of the lines. The flip of y also reverses the direction in which loops run,
// which an even-odd fill does not depend on.
std::vector<Polyline> inPicture(std::vector<Polyline> lines, const Frame& frame) {
  for (Polyline& line : lines) {
    for (Point& p : line.points) {
      p = frame.at(p);
    }
  }
  return lines;
}

// The highest point of a set of lines, where a label over it is least in the
// way of the map.
std::optional<Point> topmost(const std::vector<Polyline>& lines) {
  // Expects pixel coordinates, where the smallest y is the highest point. The result is empty when
  // there are no points.
  std::optional<Point> best;
  for (const Polyline& line : lines) {
    for (const Point& p : line.points) {
      if (!best || p.y < best->y) {
        best = p;
      }
    }
  }
  return best;
}

// A rectangle in pixels, top being the smaller y. Boxes that merely touch do not overlap.
struct Box {
  double left, top, right, bottom;
  [[nodiscard]] bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Each region also contains the regions of all higher levels, so the levels must come in ascending
// order: every fill then covers the inner part of the one before and leaves a band of it visible.
void drawBands(SvgWriter& svg, const ValueGrid& grid, const std::vector<double>& levels, const Frame& frame,
               const LogColourScale& scale) {
  for (double level : levels) {
    // The outline in the fill's own colour closes the hairline seams that
    // anti-aliasing leaves between neighbouring bands.
    const std::string fill = hexText(scale.colour(level));
    std::string attributes = "fill=\"" + fill;
    attributes += R"(" fill-rule="evenodd" stroke=")";
    attributes += fill;
    attributes += R"(" stroke-width="0.5")";
    svg.path(inPicture(regionAtOrAbove(grid, level), frame), attributes);
  }
  // A second pass over the levels, so that no fill or fill outline ends up over a line. isoLines
  // is used here because regionAtOrAbove would also stroke the grid's edge.
  svg.openGroup(R"(fill="none" stroke="#000000" stroke-opacity="0.35" stroke-width="0.7")");
  for (double level : levels) {
    svg.path(inPicture(isoLines(grid, level), frame), "");
  }
  svg.closeGroup();
}

void drawLimit(SvgWriter& svg, const ValueGrid& grid, double limit, const std::string& unit, const Frame& frame) {
  const std::vector<Polyline> lines = inPicture(isoLines(grid, limit), frame);
  // A limit outside the data has no contour and gets no label; topmost below is dereferenced on
  // the strength of this check.
  if (lines.empty()) {
    return;
  }
  svg.path(lines, R"(fill="none" stroke=")" + std::string(kLimitColour) + R"(" stroke-width="2.2")");
  const Point top = *topmost(lines);
  const std::string label = "limit " + valueText(limit) + " " + unit;
  TextStyle style{12, TextAnchor::middle, true, std::string(kLimitColour), true, 0};
  const double half = textWidth(label, 12) / 2;
  // Keeps the centred label 2 px inside the map's sides: one 80 px wide on a 678 px map is centred
  // between 114 and 708.
  const double x = std::clamp(top.x, kLeft + half + 2, kLeft + frame.width - half - 2);
  // A contour that reaches the map's top edge gets its label just below that edge, not up in the
  // title.
  svg.text(x, std::max(top.y - 6, kTop + 13), label, style);
}

void drawGround(SvgWriter& svg, const ValueGrid& grid, const Frame& frame) {
  // Ground is height 0. A grid that starts exactly there still gets the line, on its bottom edge.
  if (grid.ys().front() > 0 || grid.ys().back() < 0) {
    return;
  }
  const double y = frame.py(0);
  svg.line(kLeft, y, kLeft + frame.width, y, R"(stroke="#5a3d1e" stroke-width="2")");
  svg.text(kLeft + 4, y - 4, "ground", {10, TextAnchor::start, false, "#5a3d1e", true, 0});
}

// Each name goes beside its conductor on the first side where it neither
// covers another name nor leaves the map.
void drawConductors(SvgWriter& svg, const std::vector<ConductorMark>& conductors, const Frame& frame) {
  constexpr double kSize = 11;
  // All markers are entered before any name is placed, so a name also avoids conductors drawn
  // after it. Each chosen name box is added later, hence room for two per conductor.
  std::vector<Box> taken;
  taken.reserve(2 * conductors.size());
  for (const ConductorMark& c : conductors) {
    taken.push_back({frame.px(c.x) - 5, frame.py(c.y) - 5, frame.px(c.x) + 5, frame.py(c.y) + 5});
  }
  for (const ConductorMark& c : conductors) {
    const double x = frame.px(c.x);
    const double y = frame.py(c.y);
    svg.circle(x, y, 4, R"(fill="#ffffff" stroke="#000000" stroke-width="1.5")");
    if (c.name.empty()) {
      continue;
    }
    const double w = textWidth(c.name, kSize);
    struct Place {
      double x, y;
      TextAnchor anchor;
      Box box;
    };
    // In order of preference: right, left, above, below. The boxes clear the conductor's own 5 px
    // marker box by 2 px at the sides and 1 px above and below; if they overlapped it, no place
    // would ever count as free.
    const Place places[] = {
        {x + 7, y + 4, TextAnchor::start, {x + 7, y - 8, x + 7 + w, y + 5}},
        {x - 7, y + 4, TextAnchor::end, {x - 7 - w, y - 8, x - 7, y + 5}},
        {x, y - 8, TextAnchor::middle, {x - w / 2, y - 19, x + w / 2, y - 6}},
        {x, y + 17, TextAnchor::middle, {x - w / 2, y + 6, x + w / 2, y + 19}},
    };
    const Box map{kLeft, kTop, kLeft + frame.width, kTop + frame.height};
    // When no place fits, the name still goes to the right, even if it covers something there.
    const Place* chosen = &places[0];
    for (const Place& place : places) {
      const bool inMap = place.box.left >= map.left && place.box.right <= map.right && place.box.top >= map.top &&
                         place.box.bottom <= map.bottom;
      const bool free = std::none_of(taken.begin(), taken.end(), [&](const Box& b) { return b.overlaps(place.box); });
      if (inMap && free) {
        chosen = &place;
        break;
      }
    }
    taken.push_back(chosen->box);
    svg.text(chosen->x, chosen->y, c.name, {kSize, chosen->anchor, false, "#000000", true, 0});
  }
}

void drawAxes(SvgWriter& svg, const ValueGrid& grid, const Frame& frame, const LengthUnit& unit) {
  const double right = kLeft + frame.width;
  const double bottom = kTop + frame.height;
  svg.rect(kLeft, kTop, frame.width, frame.height, R"(fill="none" stroke="#444444" stroke-width="1")");
  const TextStyle tickStyle{11, TextAnchor::middle, false, "#222222", false, 0};
  const double f = unit.factor;
  // Ticks are chosen in the shown unit, so that the labels are in it, and divided by the factor to
  // get back to meters. With a factor of 2, tick 40 stands at 20 m.
  for (double t : axisTicks(grid.xs().front() * f, grid.xs().back() * f, std::max(2, int(frame.width / 70)))) {
    const double x = frame.px(t / f);
    svg.line(x, bottom, x, bottom + 5, "stroke=\"#444444\"");
    svg.text(x, bottom + 18, valueText(t), tickStyle);
  }
  TextStyle leftStyle = tickStyle;
  leftStyle.anchor = TextAnchor::end;
  for (double t : axisTicks(grid.ys().front() * f, grid.ys().back() * f, std::max(2, int(frame.height / 45)))) {
    const double y = frame.py(t / f);
    svg.line(kLeft - 5, y, kLeft, y, "stroke=\"#444444\"");
    svg.text(kLeft - 8, y + 4, valueText(t), leftStyle);
  }
  svg.text((kLeft + right) / 2, bottom + 40, "distance across the line (" + unit.label + ")",
           {12, TextAnchor::middle, false, "#222222", false, 0});
  svg.text(kLeft - 46, kTop + frame.height / 2, "height (" + unit.label + ")",
           {12, TextAnchor::middle, false, "#222222", false, -90});
}

// One box per level, each as tall as the next, the value at its lower edge;
// the limit is a red mark at its place on the logarithmic scale.
void drawColourBar(SvgWriter& svg, const std::string& unit, const std::vector<double>& levels, const Frame& frame,
                   const LogColourScale& scale, std::optional<double> limit, bool below) {
  if (levels.empty()) {
    return;
  }
  const double x = kLeft + frame.width + 28;
  const double barWidth = 18;
  const double top = kTop + 16;
  const double height = std::max(frame.height - 40, 120.0);
  const double box = height / static_cast<double>(levels.size());
  svg.text(x, kTop + 6, unit, {11, TextAnchor::start, true, "#222222", false, 0});
  // With 12 levels on a 140 px bar a box is 11.7 px high, so every second level is labelled.
  const int every = static_cast<int>(std::ceil(13.0 / box));  // keep labels at least 13 px apart
  for (std::size_t k = 0; k < levels.size(); ++k) {
    // Level 0 is the lowest box; y is the box's upper edge, so y + box is where its value belongs.
    const double y = top + height - static_cast<double>(k + 1) * box;
    svg.rect(x, y, barWidth, box, "fill=\"" + hexText(scale.colour(levels[k])) + "\"");
    if (static_cast<int>(k) % every == 0) {
      svg.line(x + barWidth, y + box, x + barWidth + 4, y + box, "stroke=\"#444444\"");
      svg.text(x + barWidth + 7, y + box + 4, valueText(levels[k]),
               {11, TextAnchor::start, false, "#222222", false, 0});
    }
  }
  svg.rect(x, top, barWidth, height, R"(fill="none" stroke="#444444")");
  if (below) {
    // What lies below the lowest level stays white, as in the map.
    svg.rect(x, top + height + 6, barWidth, 10, R"(fill="#ffffff" stroke="#444444")");
    svg.text(x + barWidth + 7, top + height + 15, "below", {10, TextAnchor::start, false, "#222222", false, 0});
  }
  if (limit && *limit >= levels.front() && *limit <= levels.back()) {
    // Between two levels the mark sits where the logarithm puts it.
    auto upper = std::upper_bound(levels.begin(), levels.end(), *limit);
    auto position = static_cast<double>(levels.size());
    if (upper != levels.end()) {
      const auto k = static_cast<double>(upper - levels.begin()) - 1;
      // Counted in boxes from the bottom of the bar. With levels 1, 2, 5, 10 and a limit of 3,
      // upper points at 5, k is 1 and the position is 1 + ln 1.5 / ln 2.5, about 1.44. The check
      // against the lowest level guarantees that upper - 1 exists.
      position = k + std::log(*limit / *(upper - 1)) / std::log(*upper / *(upper - 1));
    }
    const double y = top + height - position * box;
    svg.line(x - 4, y, x + barWidth + 4, y, "stroke=\"" + std::string(kLimitColour) + R"(" stroke-width="2")");
    svg.text(x - 6, y + 4, "limit", {10, TextAnchor::end, true, std::string(kLimitColour), true, 0});
  }
}

}  // namespace

std::string gridSvg(const ValueGrid& grid, const GridPictureOptions& options) {
  if (grid.columns() < 2 || grid.rows() < 2) {
    SvgWriter empty(options.width, 120);
    empty.text(16, 30, options.title, {15, TextAnchor::start, true, "#222222", false, 0});
    empty.text(16, 60, "The grid has too few points for a map.", {12, TextAnchor::start, false, "#222222", false, 0});
    return empty.finish();
  }
  const Frame frame = frameFor(grid, options.width);
  const std::vector<double> levels = chooseLevels(options.levels, grid.values());
  // Without levels the scale gets a dummy range; no colour is then asked of it, because its users
  // loop over the levels.
  const LogColourScale scale(levels.empty() ? 1 : levels.front(), levels.empty() ? 1 : levels.back());
  SvgWriter svg(kLeft + frame.width + kRight, kTop + frame.height + kBottom);
  const double titleSize = fittedSize(options.title, 15, frame.width + kRight - 16);
  svg.text(kLeft, 24, options.title, {titleSize, TextAnchor::start, true, "#222222", false, 0});
  drawBands(svg, grid, levels, frame, scale);
  drawGround(svg, grid, frame);
  if (options.limit) {
    drawLimit(svg, grid, *options.limit, options.valueUnit.label, frame);
  }
  drawConductors(svg, options.conductors, frame);
  drawAxes(svg, grid, frame, options.unit);
  // The negated comparison counts NaN as below too, matching the map, where NaN lies in no region
  // and stays white.
  const bool below = !levels.empty() && std::any_of(grid.values().begin(), grid.values().end(),
                                                    [&](double v) { return !(v >= levels.front()); });
  drawColourBar(svg, options.valueUnit.label, levels, frame, scale, options.limit, below);
  return svg.finish();
}

}  // namespace quorvel::pictures
