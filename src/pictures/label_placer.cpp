/*
 * Keeps labels apart by testing each candidate's text box against the area and a growing list of
 * taken boxes.
 */
#include "pictures/label_placer.h"

#include <algorithm>
#include <cmath>

namespace quorvel::pictures {

void LabelPlacer::takeLine(const std::vector<Point>& points, double halfWidth) {
  constexpr double kSpacing = 3;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Point a = points[k];
    // The last point pairs with itself, giving one box there; other segments leave their end to
    // the next one's start.
    const Point b = k + 1 < points.size() ? points[k + 1] : a;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Rounding up keeps boxes at most 3 apart: length 10 gives 4 steps of 2.5.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSpacing)));
    for (int s = 0; s < steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      taken_.push_back({p.x - halfWidth, p.y - halfWidth, p.x + halfWidth, p.y + halfWidth});
    }
  }
}

bool LabelPlacer::isFree(const Box& box) const {
  return box.within(area_) && std::none_of(taken_.begin(), taken_.end(), [&](const Box& b) { return b.overlaps(box); });
}

bool LabelPlacer::place(Drawing& drawing, const std::string& text, TextStyle style,
                        std::span<const LabelPlace> places) {
  for (const LabelPlace& place : places) {
    // Set before measuring, since the box depends on the anchor.
    style.anchor = place.anchor;
    if (isFree(textBox(place.at, text, style))) {
      taken_.push_back(drawing.text(place.at.x, place.at.y, text, style));
      return true;
    }
  }
  return false;
}

}  // namespace quorvel::pictures
