#include "pictures/contour_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "pictures/chart_look.h"
#include "pictures/colour_scale.h"
#include "pictures/contour.h"
#include "pictures/label_placer.h"
#include "pictures/levels.h"

namespace quorvel::pictures {
namespace {

constexpr double kLeft = 72;
constexpr double kRight = 160;
constexpr double kTop = 46;  // below a title of one line
constexpr double kTitleLine = 18;
constexpr double kAxisBottom = 58;
constexpr double kNoteLine = 16;
// A grid much wider than high stays at one scale for both axes (or the
// heights enlarged as asked), the picture as high as this at least for the
// colour bar; a grid much higher than wide is fitted to the most.
constexpr double kLeastPlotHeight = 180;
constexpr double kMostPlotHeight = 620;

constexpr Rgb kWhite{0xff, 0xff, 0xff};
constexpr Rgb kBlack{0x00, 0x00, 0x00};
// Red is on no part of the colour ramp, so the limit's contour and its
// label stand out from every band.
constexpr Rgb kLimitColour{0xe4, 0x1a, 0x1c};
constexpr Rgb kGroundColour{0x6b, 0x4a, 0x22};
constexpr Rgb kSoilColour{0xc8, 0xa8, 0x78};

// Meters of the grid to pixels of the picture.
struct Frame {
  double top = kTop;
  double x0 = 0;
  double y1 = 0;
  double xScale = 1;
  double yScale = 1;
  double width = 0;
  double height = 0;

  [[nodiscard]] double px(double x) const { return kLeft + (x - x0) * xScale; }
  [[nodiscard]] double py(double y) const { return top + (y1 - y) * yScale; }
  [[nodiscard]] Point at(Point p) const { return {px(p.x), py(p.y)}; }
  [[nodiscard]] Box box() const { return {kLeft, top, kLeft + width, top + height}; }
};

// The map as large as the room allows with heights `verticalScale` times
// as long as distances across: as wide as the picture, or as high as the
// height given (or kMostPlotHeight) when that is less.
Frame frameFor(const ValueGrid& grid, double pictureWidth, std::optional<double> plotHeight, double top,
               double verticalScale) {
  Frame f;
  f.top = top;
  const double x0 = grid.xs().front();
  const double x1 = grid.xs().back();
  const double y0 = grid.ys().front();
  const double y1 = grid.ys().back();
  f.x0 = x0;
  f.y1 = y1;
  f.width = std::max(200.0, pictureWidth - kLeft - kRight);
  f.xScale = f.width / (x1 - x0);
  f.yScale = f.xScale * verticalScale;
  f.height = (y1 - y0) * f.yScale;
  const double most = plotHeight ? std::max(*plotHeight, 60.0) : kMostPlotHeight;
  if (f.height > most) {
    f.yScale = most / (y1 - y0);
    f.xScale = f.yScale / verticalScale;
    f.width = (x1 - x0) * f.xScale;
    f.height = most;
  }
  return f;
}

std::vector<Polyline> inPicture(std::vector<Polyline> lines, const Frame& frame) {
  for (Polyline& line : lines) {
    for (Point& p : line.points) {
      p = frame.at(p);
    }
  }
  return lines;
}

void drawBands(Drawing& drawing, ContourTracer& tracer, const std::vector<double>& levels, const Frame& frame,
               const LogColourScale& scale) {
  for (double level : levels) {
    // The outline in the fill's own colour closes the hairline seams that
    // anti-aliasing leaves between neighbouring bands.
    Paint paint = stroked(scale.colour(level), 0.5);
    paint.fill = scale.colour(level);
    paint.evenOdd = true;
    drawing.path(inPicture(tracer.regionAtOrAbove(level), frame), paint);
  }
  Paint iso = stroked(kBlack, 0.7);
  iso.opacity = 0.35;
  for (double level : levels) {
    drawing.path(inPicture(tracer.isoLines(level), frame), iso);
  }
}

// Below the ground a wash of soil over the bands, the ground line and the
// hatching of a ground under it, so that a part of the map without a field
// (the electric field has none below the ground) reads as ground, not as a
// hole.
void drawGround(Drawing& drawing, const ValueGrid& grid, const Frame& frame, LabelPlacer& placer) {
  if (grid.ys().front() >= 0 || grid.ys().back() < 0) {
    if (grid.ys().front() == 0) {
      drawing.line(kLeft, frame.py(0), kLeft + frame.width, frame.py(0), stroked(kGroundColour, 2.5));
    }
    return;
  }
  const double y = frame.py(0);
  const double bottom = frame.top + frame.height;
  Paint soil = filled(kSoilColour);
  soil.opacity = 0.45;
  drawing.rect(kLeft, y, frame.width, bottom - y, soil);
  const double reach = std::min(6.0, bottom - y);
  const int hatches = static_cast<int>((frame.width - 4) / 9);
  for (int k = 0; k <= hatches; ++k) {
    const double x = kLeft + 4 + 9 * k;
    drawing.line(x, y, x - reach, y + reach, stroked(kGroundColour, 1));
  }
  drawing.line(kLeft, y, kLeft + frame.width, y, stroked(kGroundColour, 2.5));
  placer.take({kLeft, y - 2, kLeft + frame.width, y + 7});
  TextStyle s = textStyle(10, TextAnchor::start, kGroundColour);
  s.halo = true;
  const std::array<LabelPlace, 2> places{
      {{{kLeft + 4, y - 5}, TextAnchor::start}, {{kLeft + frame.width - 4, y - 5}, TextAnchor::end}}};
  placer.place(drawing, "ground", s, places);
}

// The limit's contour: a white casing under a wide red line, and its label
// at the first place along it where the label is free.
void drawLimit(Drawing& drawing, const std::vector<Polyline>& limitLines, double limit, const std::string& unit,
               const Frame& frame, LabelPlacer& placer, const std::vector<Box>& reserved) {
  const std::vector<Polyline> lines = inPicture(limitLines, frame);
  if (lines.empty()) {
    return;
  }
  drawing.path(lines, stroked(kWhite, 4.6));
  drawing.path(lines, stroked(kLimitColour, 2.6));
  std::vector<Point> along;
  for (const Polyline& line : lines) {
    along.insert(along.end(), line.points.begin(), line.points.end());
  }
  // The highest point first, where a label is least in the way, then the
  // others from the top down.
  std::stable_sort(along.begin(), along.end(), [](const Point& a, const Point& b) { return a.y < b.y; });
  const std::string label = "limit " + groupedText(limit) + " " + unit;
  TextStyle s = textStyle(12, TextAnchor::middle, kLimitColour);
  s.bold = true;
  s.halo = true;
  std::vector<LabelPlace> places;
  const std::size_t step = std::max<std::size_t>(1, along.size() / 40);
  for (std::size_t k = 0; k < along.size(); k += step) {
    places.push_back({{along[k].x, along[k].y - 7}});
    places.push_back({{along[k].x, along[k].y + 17}});
  }
  LabelPlacer apart = placer;
  for (const Box& box : reserved) {
    apart.take(box);
  }
  if (apart.place(drawing, label, s, places)) {
    placer.take(drawing.texts().back()->box);
  }
}

// Every conductor's marker, then its label beside it on the first side where
// it stays in the map and covers no other marker or label; the labels with
// no such place are returned, to be listed below the map.
std::vector<std::string> drawConductors(Drawing& drawing, const std::vector<ConductorMark>& conductors,
                                        const Frame& frame, LabelPlacer& placer) {
  std::vector<ConductorMark> shown;
  for (const ConductorMark& c : conductors) {
    const Point p = frame.at({c.x, c.y});
    if (p.x >= kLeft && p.x <= kLeft + frame.width && p.y >= frame.top && p.y <= frame.top + frame.height) {
      shown.push_back(c);
    }
  }
  for (const ConductorMark& c : shown) {
    const Point p = frame.at({c.x, c.y});
    placer.take({p.x - 6, p.y - 6, p.x + 6, p.y + 6});
    if (c.carries) {
      Paint paint = stroked(kWhite, 1.5);
      paint.fill = kBlack;
      drawing.circle(p.x, p.y, 4.5, paint);
    } else {
      Paint paint = stroked(kBlack, 1.8);
      paint.fill = kWhite;
      drawing.circle(p.x, p.y, 4, paint);
    }
  }
  std::vector<std::string> unplaced;
  TextStyle s = textStyle(11, TextAnchor::start, kBlack);
  s.halo = true;
  for (const ConductorMark& c : shown) {
    const std::string label = c.label();
    if (label.empty()) {
      continue;
    }
    const Point p = frame.at({c.x, c.y});
    const std::array<LabelPlace, 8> places{{{{p.x + 8, p.y + 4}, TextAnchor::start},
                                            {{p.x - 8, p.y + 4}, TextAnchor::end},
                                            {{p.x, p.y - 9}, TextAnchor::middle},
                                            {{p.x, p.y + 18}, TextAnchor::middle},
                                            {{p.x + 8, p.y - 7}, TextAnchor::start},
                                            {{p.x - 8, p.y - 7}, TextAnchor::end},
                                            {{p.x + 8, p.y + 15}, TextAnchor::start},
                                            {{p.x - 8, p.y + 15}, TextAnchor::end}}};
    if (!placer.place(drawing, label, s, places)) {
      unplaced.push_back(label);
    }
  }
  for (const ConductorMark& c : conductors) {
    const Point p = frame.at({c.x, c.y});
    if (!(p.x >= kLeft && p.x <= kLeft + frame.width && p.y >= frame.top && p.y <= frame.top + frame.height)) {
      unplaced.push_back(c.label() + " (outside the map)");
    }
  }
  return unplaced;
}

void drawAxes(Drawing& drawing, const ValueGrid& grid, const Frame& frame, const LengthUnit& unit, bool inPlan) {
  const double right = kLeft + frame.width;
  const double bottom = frame.top + frame.height;
  drawing.rect(kLeft, frame.top, frame.width, frame.height, stroked(kFrame));
  const double f = unit.factor;
  Box last{-1, -1, -1, -1};  // none yet: it overlaps nothing
  for (double t : axisTicks(grid.xs().front() * f, grid.xs().back() * f, std::max(2, int(frame.width / 70)))) {
    const double x = frame.px(t / f);
    drawing.line(x, bottom, x, bottom + 5, stroked(kFrame));
    const std::string text = groupedText(t);
    Box box = textBox({x, bottom + 18}, text, textStyle(11, TextAnchor::middle));
    box.left -= 4;
    if (!box.overlaps(last)) {
      drawing.text(x, bottom + 18, text, textStyle(11, TextAnchor::middle));
      last = box;
    }
  }
  last = {-1, -1, -1, -1};
  for (double t : axisTicks(grid.ys().front() * f, grid.ys().back() * f, std::max(2, int(frame.height / 45)))) {
    const double y = frame.py(t / f);
    drawing.line(kLeft - 5, y, kLeft, y, stroked(kFrame));
    const std::string text = groupedText(t);
    const Box box = textBox({kLeft - 8, y + 4}, text, textStyle(11, TextAnchor::end));
    if (!box.overlaps(last)) {
      last = drawing.text(kLeft - 8, y + 4, text, textStyle(11, TextAnchor::end));
    }
  }
  drawing.text((kLeft + right) / 2, bottom + 40,
               (inPlan ? "x, to the east (" : "distance across the line (") + unit.label + ")",
               textStyle(12, TextAnchor::middle));
  TextStyle up = textStyle(12, TextAnchor::middle);
  up.rotate = -90;
  drawing.text(kLeft - 50, frame.top + frame.height / 2, (inPlan ? "y, to the north (" : "height (") + unit.label + ")",
               up);
}

// One box per level, each as tall as the next, the value at its lower edge;
// the limit is a red mark at its place on the logarithmic scale, and a line
// below the bar names it.
void drawColourBar(Drawing& drawing, const std::string& unit, const std::vector<double>& levels, const Frame& frame,
                   const LogColourScale& scale, std::optional<double> limit, bool below, bool limitDrawn) {
  const double x = kLeft + frame.width + 28;
  const double barWidth = 18;
  const double top = frame.top + 16;
  const double height = std::max(frame.height - 64, 100.0);
  drawing.text(x, frame.top + 6, unit, [] {
    TextStyle s = textStyle(11);
    s.bold = true;
    return s;
  }());
  double afterBar = top + height + 6;
  if (!levels.empty()) {
    const double box = height / static_cast<double>(levels.size());
    const int every = static_cast<int>(std::ceil(13.0 / box));  // keep labels at least 13 px apart
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const double y = top + height - static_cast<double>(k + 1) * box;
      drawing.rect(x, y, barWidth, box, filled(scale.colour(levels[k])));
      if (static_cast<int>(k) % every == 0) {
        drawing.line(x + barWidth, y + box, x + barWidth + 4, y + box, stroked(kFrame));
        drawing.text(x + barWidth + 7, y + box + 4, groupedText(levels[k]), textStyle(11));
      }
    }
    drawing.rect(x, top, barWidth, height, stroked(kFrame));
    if (limit && *limit >= levels.front() && *limit <= levels.back()) {
      // Level k stands at the lower edge of box k; between two levels the
      // mark sits where the logarithm puts it, and on the highest level at
      // that level's edge.
      auto upper = std::upper_bound(levels.begin(), levels.end(), *limit);
      auto position = static_cast<double>(levels.size() - 1);
      if (upper != levels.end()) {
        const auto k = static_cast<double>(upper - levels.begin()) - 1;
        position = k + std::log(*limit / *(upper - 1)) / std::log(*upper / *(upper - 1));
      }
      const double y = top + height - position * box;
      drawing.line(x - 4, y, x + barWidth + 4, y, stroked(kLimitColour, 2.5));
    }
    if (below) {
      // What lies below the lowest level stays white, as in the map.
      Paint paint = stroked(kFrame);
      paint.fill = kWhite;
      drawing.rect(x, afterBar, barWidth, 10, paint);
      drawing.text(x + barWidth + 7, afterBar + 9, "below", textStyle(10));
      afterBar += 16;
    }
  }
  if (limit) {
    const double y = afterBar + 12;
    drawing.line(x, y - 4, x + barWidth, y - 4, stroked(kLimitColour, 2.6));
    drawing.text(x + barWidth + 7, y, "limit " + groupedText(*limit) + " " + unit, textStyle(10, TextAnchor::start));
    if (!limitDrawn) {
      drawing.text(x + barWidth + 7, y + 13, "not reached", textStyle(10, TextAnchor::start));
    }
  }
}

// The shapes of `from` from `first` to before `last`, moved `dx` to the
// right.
void appendShifted(Drawing& into, const Drawing& from, std::size_t first, std::size_t last, double dx) {
  const std::vector<Shape>& shapes = from.shapes();
  for (std::size_t k = first; k < last && k < shapes.size(); ++k) {
    std::visit(
        [&](const auto& shape) {
          using Kind = std::decay_t<decltype(shape)>;
          if constexpr (std::is_same_v<Kind, RectShape>) {
            const Box& b = shape.box;
            into.rect(b.left + dx, b.top, b.right - b.left, b.bottom - b.top, shape.paint);
          } else if constexpr (std::is_same_v<Kind, LineShape>) {
            into.line(shape.from.x + dx, shape.from.y, shape.to.x + dx, shape.to.y, shape.paint);
          } else if constexpr (std::is_same_v<Kind, CircleShape>) {
            into.circle(shape.centre.x + dx, shape.centre.y, shape.radius, shape.paint);
          } else if constexpr (std::is_same_v<Kind, PathShape>) {
            std::vector<Polyline> lines = shape.lines;
            for (Polyline& line : lines) {
              for (Point& p : line.points) {
                p.x += dx;
              }
            }
            into.path(std::move(lines), shape.paint);
          } else {
            into.text(shape.at.x + dx, shape.at.y, shape.content, shape.style);
          }
        },
        shapes[k]);
  }
}

// The drawing with the map, its axes and its colour bar (the shapes from
// `mapStart` on) moved to the middle of a picture `spare` pixels wider than
// they fill at equal scales; the title (the shapes before) stays.
Drawing centred(const Drawing& drawing, std::size_t mapStart, double spare) {
  if (!(spare > 1)) {
    return drawing;
  }
  Drawing moved(drawing.width(), drawing.height());
  appendShifted(moved, drawing, 1, mapStart, 0);
  appendShifted(moved, drawing, mapStart, drawing.shapes().size(), spare / 2);
  return moved;
}

// The picture of a grid with too few points for a map.
Drawing tooFewPointsPicture(const GridPictureOptions& options) {
  Drawing empty(options.width, options.height.value_or(120));
  TextStyle title = textStyle(15);
  title.bold = true;
  empty.text(16, 30, options.title, title);
  empty.text(16, 60, "The grid has too few points for a map.", textStyle(12));
  return empty;
}

// The room each conductor's marker and label take in the map.
std::vector<Box> conductorRoom(const GridPictureOptions& options, const Frame& frame) {
  std::vector<Box> room;
  for (const ConductorMark& c : options.conductors) {
    const Point p = frame.at({c.x, c.y});
    const double w = textWidth(c.label(), 11);
    room.push_back({p.x - 8, p.y - 8, p.x + 10 + w, p.y + 8});
  }
  return room;
}

// A point without a field (inside a conductor, below the ground for the
// electric field) is no value below the lowest level.
bool anyBelowLowest(const ValueGrid& grid, const std::vector<double>& levels) {
  return !levels.empty() && std::any_of(grid.values().begin(), grid.values().end(),
                                        [&](double v) { return !std::isnan(v) && v < levels.front(); });
}

// One drawing of the map, with room for `notes` lines below it.
struct MapDrawing {
  Drawing drawing;
  std::size_t mapStart = 0;           // the first shape after the title
  double spare = 0;                   // the width beyond the map's own
  double notesTop = 0;                // the baseline of the first note
  std::vector<std::string> unplaced;  // the labels that found no place
};

MapDrawing drawMap(const ValueGrid& grid, const GridPictureOptions& options, ContourTracer& tracer,
                   const std::vector<Polyline>& limitLines, int notes) {
  const double bottom = kAxisBottom + notes * kNoteLine;
  const std::vector<std::string> titleLines = wrappedTitle(options.title, options.width - kLeft - 16);
  const double top = kTop + kTitleLine * static_cast<double>(titleLines.size() - 1);
  const std::optional<double> plotHeight =
      options.height ? std::optional<double>(*options.height - top - bottom) : std::nullopt;
  const Frame frame = frameFor(grid, options.width, plotHeight, top, options.verticalScale);
  const std::vector<double> levels = spanningLevels(options.levels, grid.values());
  const LogColourScale scale(levels.empty() ? 1 : levels.front(), levels.empty() ? 1 : levels.back());
  // A size given is kept unless the map cannot fit in it at its least.
  // A plan map keeps the width asked for even when it is narrow (a line
  // running north), so that its title stays readable; the map is centred.
  const double width = std::max(options.height || options.plan ? options.width : 0.0, kLeft + frame.width + kRight);
  // A flat map keeps the colour bar's room below its title.
  const double least = top + std::max(frame.height, kLeastPlotHeight) + bottom;
  MapDrawing map{Drawing(width, std::max(options.height.value_or(0.0), least)), 0, 0, 0, {}};
  Drawing& drawing = map.drawing;
  drawTitle(drawing, titleLines, kLeft, 24, width - kLeft - 16);
  map.mapStart = drawing.shapes().size();
  drawBands(drawing, tracer, levels, frame, scale);
  LabelPlacer placer(frame.box());
  std::vector<std::string> planUnplaced;
  if (options.plan) {
    // The north arrow's room first, then the features, whose labels the
    // limit's then avoids; the arrow is drawn over all of them.
    placer.take(northArrowRoom(frame.box()));
    planUnplaced = drawPlanFeatures(
        drawing, *options.plan, [&](Point p) { return frame.at(p); }, frame.box(), placer);
  } else {
    drawGround(drawing, grid, frame, placer);
  }
  // The conductors' markers and the room their labels take first: the
  // limit's label goes where none of them is.
  const std::vector<Box> room = conductorRoom(options, frame);
  if (options.limit) {
    drawLimit(drawing, limitLines, *options.limit, options.valueUnit.label, frame, placer, room);
  }
  if (options.plan) {
    drawNorthArrow(drawing, frame.box());
  }
  const bool limitDrawn = options.limit && !limitLines.empty();
  map.unplaced = drawConductors(drawing, options.conductors, frame, placer);
  map.unplaced.insert(map.unplaced.end(), planUnplaced.begin(), planUnplaced.end());
  drawAxes(drawing, grid, frame, options.unit, options.plan.has_value());
  drawColourBar(drawing, options.valueUnit.label, levels, frame, scale, options.limit, anyBelowLowest(grid, levels),
                limitDrawn);
  map.spare = width - (kLeft + frame.width + kRight);
  map.notesTop = frame.top + frame.height + kAxisBottom + 10;
  return map;
}

// The notes below the map: the direction it is seen from, and the labels
// that found no place in it.
void drawNotes(Drawing& drawing, const GridPictureOptions& options, const std::vector<std::string>& unplaced,
               double y) {
  const double width = drawing.width();
  if (!options.viewNote.empty()) {
    drawing.text(kLeft, y, options.viewNote,
                 textStyle(fittedSize(options.viewNote, 11, width - kLeft - 16), TextAnchor::start));
    y += kNoteLine;
  }
  if (!unplaced.empty()) {
    std::string line = "not labelled in the map: ";
    for (std::size_t k = 0; k < unplaced.size(); ++k) {
      line += (k == 0 ? "" : "; ") + unplaced[k];
    }
    drawing.text(kLeft, y, line, textStyle(fittedSize(line, 11, width - kLeft - 16), TextAnchor::start));
  }
}

}  // namespace

Drawing contourMap(const ValueGrid& grid, const GridPictureOptions& options) {
  if (grid.columns() < 2 || grid.rows() < 2) {
    return tooFewPointsPicture(options);
  }
  // One tracer for every level of every drawing below, and the limit's
  // lines traced once.
  ContourTracer tracer(grid);
  const std::vector<Polyline> limitLines = options.limit ? tracer.isoLines(*options.limit) : std::vector<Polyline>{};
  // The first drawing finds the labels that have no place in the map; when
  // there are any, the map is drawn again with room for their note's line.
  for (int notes = options.viewNote.empty() ? 0 : 1;; ++notes) {
    MapDrawing map = drawMap(grid, options, tracer, limitLines, notes);
    const int wanted = (options.viewNote.empty() ? 0 : 1) + (map.unplaced.empty() ? 0 : 1);
    if (wanted > notes) {
      continue;
    }
    Drawing drawing = centred(map.drawing, map.mapStart, map.spare);
    drawNotes(drawing, options, map.unplaced, map.notesTop);
    return drawing;
  }
}

}  // namespace quorvel::pictures
