#pragma once

#include <span>
#include <string>
#include <vector>

#include "pictures/drawing.h"

// Places the labels of a picture apart: each label is tried at its places
// in order and written at the first where its box stays within the area
// and covers neither a label already placed nor anything the picture
// marked as taken (a curve, a marker, a line). A label with no free place
// is left out, and its caller says so elsewhere (in the legend).

namespace quorvel::pictures {

// A place to try: the text's anchor point and which end of it is there.
struct LabelPlace {
  Point at;
  TextAnchor anchor = TextAnchor::middle;
};

class LabelPlacer {
 public:
  explicit LabelPlacer(Box area) : area_(area) {}

  // Marks a box as taken.
  void take(const Box& box) { taken_.push_back(box); }
  // Marks the thin boxes along a polyline as taken, one every few pixels.
  void takeLine(const std::vector<Point>& points, double halfWidth);

  // Writes the label at the first free place, in `style` with the place's
  // anchor; false when there is none.
  bool place(Drawing& drawing, const std::string& text, TextStyle style, std::span<const LabelPlace> places);

  [[nodiscard]] bool isFree(const Box& box) const;

 private:
  Box area_;
  std::vector<Box> taken_;
};

}  // namespace quorvel::pictures
