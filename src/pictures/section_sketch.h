#pragma once

#include <vector>

#include "pictures/drawing.h"
#include "pictures/picture_marks.h"

// A small cross-section of the conductors drawn above a chart, as a siting
// report shows the line: the ground, each conductor at its place to one
// scale across and up, named, and what it carries written beside it where
// there is room (each label apart from the others and the markers).

namespace quorvel::pictures {

// The room the sketch is drawn in, and the chart's X below it: when the
// conductors fit at the chart's own scale, each stands above its X on the
// chart.
struct SketchArea {
  Box box;
  double x0 = 0;  // meters at box.left
  double x1 = 1;  // meters at box.right
};

// The height a sketch of these conductors takes above a chart `width`
// pixels wide showing x0 to x1: at most `most`; none when `most` is too
// little for a sketch that reads.
[[nodiscard]] double sketchHeight(const std::vector<ConductorMark>& conductors, double x0, double x1, double width,
                                  double most);

// Draws the sketch in the area; the labels that found no room are left out.
void drawSectionSketch(Drawing& drawing, const SketchArea& area, const std::vector<ConductorMark>& conductors,
                       const LengthUnit& unit);

}  // namespace quorvel::pictures
