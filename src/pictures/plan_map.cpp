/*
 * Draws the features of a plan over a finished contour map and returns the labels that found no
 * place on it. Lines and markers go down first and are reported to the shared LabelPlacer as
 * taken; only then are labels tried, so they can avoid every feature and each other. Places arrive
 * in plan meters and pass through toPicture before any pixel offset is added. The north arrow is
 * separate: its room can be asked for beforehand, so that the caller can keep labels out of it.
 */
#include "pictures/plan_map.h"

#include <algorithm>
#include <array>

#include "pictures/chart_look.h"

namespace quorvel::pictures {
namespace {

constexpr Rgb kWhite{0xff, 0xff, 0xff};
constexpr Rgb kBlack{0x00, 0x00, 0x00};
constexpr Rgb kPathColour{0x20, 0x20, 0x20};
constexpr Rgb kIdlePathColour{0x70, 0x70, 0x70};
// Violet is on no part of the colour ramp and apart from the limit's red.
constexpr Rgb kFootprintColour{0x54, 0x27, 0x8f};

// Picture y grows downwards, so top is the smaller bound. A point exactly on an edge counts as
// inside.
bool isInside(const Box& area, Point p) {
  return p.x >= area.left && p.x <= area.right && p.y >= area.top && p.y <= area.bottom;
}

std::vector<Point> inPicture(const std::vector<Point>& points, const std::function<Point(Point)>& toPicture) {
  std::vector<Point> moved;
  moved.reserve(points.size());
  for (const Point& p : points) {
    moved.push_back(toPicture(p));
  }
  return moved;
}

// Eight places around a marker at `p`, `gap` pixels from its centre.
std::array<LabelPlace, 8> placesAround(Point p, double gap) {
  // The y of a place is the text's baseline, hence the uneven offsets: 4 down centres the text on
  // the marker, and 10 more below leaves room for the letters' height. For p at (100, 100) and gap
  // 8, the label to the right starts at (108, 104), the one above has its baseline at 91 and the
  // one below at 118.
  return {{{{p.x + gap, p.y + 4}, TextAnchor::start},
           {{p.x - gap, p.y + 4}, TextAnchor::end},
           {{p.x, p.y - gap - 1}, TextAnchor::middle},
           {{p.x, p.y + gap + 10}, TextAnchor::middle},
           {{p.x + gap, p.y - gap + 1}, TextAnchor::start},
           {{p.x - gap, p.y - gap + 1}, TextAnchor::end},
           {{p.x + gap, p.y + gap + 7}, TextAnchor::start},
           {{p.x - gap, p.y + gap + 7}, TextAnchor::end}}};
}

// Around a tower, nearest first: the conductors' lines pass on either side
// of it, so farther rings are tried where the nearest is crossed.
std::vector<LabelPlace> towerPlaces(Point p) {
  std::vector<LabelPlace> places;
  for (const double gap : {8.0, 16.0, 26.0, 38.0}) {
    const std::array<LabelPlace, 8> ring = placesAround(p, gap);
    places.insert(places.end(), ring.begin(), ring.end());
  }
  return places;
}

// Each footprint outlined over a white casing, closed back to its first
// corner; the lines marked taken so that no label covers them.
void drawOutlines(Drawing& drawing, const std::vector<PlanOutline>& footprints,
                  const std::function<Point(Point)>& toPicture, LabelPlacer& placer) {
  for (const PlanOutline& footprint : footprints) {
    std::vector<Point> points = inPicture(footprint.corners, toPicture);
    // A footprint without corners must be skipped here, as front() below needs at least one point.
    if (points.empty()) {
      continue;
    }
    Paint casing = stroked(kWhite, 4);
    casing.roundJoins = true;
    drawing.path({Polyline{points, true}}, casing);
    Paint outline = stroked(kFootprintColour, 2);
    outline.roundJoins = true;
    drawing.path({Polyline{points, true}}, outline);
    // The path above closes itself through its flag, but the placer gets bare points, so the first
    // corner is repeated to have the closing edge taken too.
    points.push_back(points.front());
    placer.takeLine(points, 2);
  }
}

void drawPaths(Drawing& drawing, const std::vector<PlanPath>& paths, const std::function<Point(Point)>& toPicture,
               LabelPlacer& placer) {
  // All casings are drawn before any line; in a single pass, the casing of a later path would cut
  // a white gap into the earlier paths it crosses.
  for (const PlanPath& path : paths) {
    const std::vector<Point> points = inPicture(path.points, toPicture);
    drawing.path({Polyline{points, false}}, stroked(kWhite, 3));
  }
  for (const PlanPath& path : paths) {
    const std::vector<Point> points = inPicture(path.points, toPicture);
    Paint paint = path.carries ? stroked(kPathColour, 1.3) : stroked(kIdlePathColour, 1, {4, 3});
    paint.roundJoins = true;
    drawing.path({Polyline{points, false}}, paint);
    placer.takeLine(points, 1.5);
  }
}

void drawTowerMarkers(Drawing& drawing, const std::vector<PlanTower>& towers,
                      const std::function<Point(Point)>& toPicture, const Box& area, LabelPlacer& placer) {
  for (const PlanTower& tower : towers) {
    const Point p = toPicture(tower.at);
    if (!isInside(area, p)) {
      continue;
    }
    Paint paint = stroked(kBlack, 1.5);
    // The white fill hides the conductors running through the tower, which works because the paths
    // are drawn before the markers.
    paint.fill = kWhite;
    drawing.rect(p.x - 4, p.y - 4, 8, 8, paint);
    // One pixel more than the marker's square on each side.
    placer.take({p.x - 5, p.y - 5, p.x + 5, p.y + 5});
  }
}

// Where a footprint's name is tried: its middle first, then above and
// below it.
std::vector<LabelPlace> outlinePlaces(const std::vector<Point>& corners) {
  // Needs at least one corner; the caller skips empty footprints.
  double left = corners[0].x;
  double right = left;
  double top = corners[0].y;
  double bottom = top;
  for (const Point& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  const double middle = (left + right) / 2;
  // Places come from the bounding box, not the polygon itself. For corners spanning x 100 to 180
  // and y 50 to 90, the name is tried centred on 140 at baselines 74, 45 and 103, then from 185
  // rightwards, then ending at 95.
  return {{{middle, (top + bottom) / 2 + 4}, TextAnchor::middle},
          {{middle, top - 5}, TextAnchor::middle},
          {{middle, bottom + 13}, TextAnchor::middle},
          {{right + 5, (top + bottom) / 2 + 4}, TextAnchor::start},
          {{left - 5, (top + bottom) / 2 + 4}, TextAnchor::end}};
}

}  // namespace

std::vector<std::string> drawPlanFeatures(Drawing& drawing, const PlanFeatures& features,
                                          const std::function<Point(Point)>& toPicture, Box area, LabelPlacer& placer) {
  drawOutlines(drawing, features.footprints, toPicture, placer);
  drawPaths(drawing, features.paths, toPicture, placer);
  drawTowerMarkers(drawing, features.towers, toPicture, area, placer);
  std::vector<std::string> unplaced;
  TextStyle s = textStyle(11, TextAnchor::start, kBlack);
  s.halo = true;
  // Labels claim room in turn, so towers choose before paths, and paths before footprints.
  for (const PlanTower& tower : features.towers) {
    const Point p = toPicture(tower.at);
    if (!isInside(area, p)) {
      unplaced.push_back(tower.name + " (outside the map)");
    } else if (!placer.place(drawing, tower.name, s, towerPlaces(p))) {
      unplaced.push_back(tower.name);
    }
  }
  for (const PlanPath& path : features.paths) {
    if (path.label.empty() || path.points.empty()) {
      continue;
    }
    // Beside its first point within the map, or its middle point.
    std::vector<Point> points = inPicture(path.points, toPicture);
    const auto first = std::find_if(points.begin(), points.end(), [&](Point p) { return isInside(area, p); });
    if (first == points.end()) {
      unplaced.push_back(path.label + " (outside the map)");
      continue;
    }
    std::vector<LabelPlace> places;
    // Eight places around each point, 16 in all. The middle is index size / 2: the third of five
    // points, the second of two, and the same point again when there is only one.
    for (const Point& p : {*first, points[points.size() / 2]}) {
      const std::array<LabelPlace, 8> around = placesAround(p, 6);
      places.insert(places.end(), around.begin(), around.end());
    }
    if (!placer.place(drawing, path.label, s, places)) {
      unplaced.push_back(path.label);
    }
  }
  TextStyle named = textStyle(11, TextAnchor::middle, kFootprintColour);
  named.bold = true;
  named.halo = true;
  for (const PlanOutline& footprint : features.footprints) {
    if (footprint.corners.empty()) {
      continue;
    }
    if (!placer.place(drawing, footprint.name, named, outlinePlaces(inPicture(footprint.corners, toPicture)))) {
      unplaced.push_back(footprint.name);
    }
  }
  return unplaced;
}

Box northArrowRoom(Box area) {
  // For an area with right 600 and top 40, the room spans x 565 to 591 and y 44 to 100.
  const double x = area.right - 22;
  return {x - 13, area.top + 4, x + 13, area.top + 60};
}

void drawNorthArrow(Drawing& drawing, Box area) {
  const Box room = northArrowRoom(area);
  const double x = (room.left + room.right) / 2;
  // Both heights must stay within northArrowRoom: with the area's top at 40, the tip is at 66 and
  // the tail at 96, above the room's bottom at 100.
  const double tip = area.top + 26;
  const double tail = tip + 30;
  Paint back = filled(kWhite);
  back.opacity = 0.8;
  drawing.rect(room.left, room.top, room.right - room.left, room.bottom - room.top, back);
  // The shaft stops 6 below the tip, so that its width doesn't blunt the point, yet reaches under
  // the head, whose notch is at 8.
  drawing.line(x, tail, x, tip + 6, stroked(kBlack, 2));
  Paint head = filled(kBlack);
  drawing.path({Polyline{{{x, tip}, {x + 6, tip + 11}, {x, tip + 8}, {x - 6, tip + 11}}, true}}, head);
  TextStyle s = textStyle(13, TextAnchor::middle, kBlack);
  s.bold = true;
  drawing.text(x, tip - 6, "N", s);
}

}  // namespace quorvel::pictures
