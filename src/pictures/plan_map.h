#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/label_placer.h"

// What a contour map of a plan grid (x east, y north, at one height) draws
// over the field: every conductor's path in plan, the towers marked and
// named, the footprints outlined and named, and an arrow to the north. All
// places in meters of the plan.

namespace quorvel::pictures {

// A conductor's path seen from above: its points in order, spans as
// straight lines; its label (a wire's name) written beside it, or none for
// a line's conductor that its towers name.
struct PlanPath {
  std::vector<Point> points;
  std::string label;
  bool carries = true;  // drawn thinner and lighter when it carries nothing
};

// A tower where it stands, named as the map writes it ("L1 T3").
struct PlanTower {
  Point at;
  std::string name;
};

// A polygon the field is judged within (a house, a yard), its corners in
// order.
struct PlanOutline {
  std::vector<Point> corners;
  std::string name;
};

struct PlanFeatures {
  std::vector<PlanPath> paths;
  std::vector<PlanTower> towers;
  std::vector<PlanOutline> footprints;
};

// Draws the features over a map whose area in the picture is `area`,
// `toPicture` taking a place of the plan to the picture; the labels are
// placed by `placer` (which keeps them and the markers as taken, so that
// later labels go elsewhere). Returns the labels that found no place.
[[nodiscard]] std::vector<std::string> drawPlanFeatures(Drawing& drawing, const PlanFeatures& features,
                                                        const std::function<Point(Point)>& toPicture, Box area,
                                                        LabelPlacer& placer);

// An arrow pointing up the map to the north, "N" above it, in the top
// right corner of `area`, and the room it takes there (for the placer to
// keep free before the arrow is drawn over everything else).
[[nodiscard]] Box northArrowRoom(Box area);
void drawNorthArrow(Drawing& drawing, Box area);

}  // namespace quorvel::pictures
