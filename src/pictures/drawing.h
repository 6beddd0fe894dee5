#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pictures/colour_scale.h"
#include "pictures/contour.h"

// A picture as a list of shapes in picture coordinates (pixels at 96 per
// inch, x to the right, y down), drawn in order. The pictures are made as a
// Drawing once; the SVG, PNG and PDF writers each draw the same list, so the
// three files show the same picture.
//
// Every text carries the box it covers, measured with the font's metrics
// when it is made, so that labels can be placed apart and a test can check
// that no two of them overlap.

namespace quorvel::pictures {

// How a shape is filled and outlined; no fill or no stroke leaves it out.
struct Paint {
  std::optional<Rgb> fill;
  std::optional<Rgb> stroke;
  double strokeWidth = 1;
  std::vector<double> dash;  // lengths on and off; empty for a solid line
  double opacity = 1;        // of the stroke and the fill
  bool evenOdd = false;      // the fill rule of a path with holes
  bool roundJoins = false;
};

enum class TextAnchor { start, middle, end };

struct TextStyle {
  double size = 12;
  TextAnchor anchor = TextAnchor::start;
  bool bold = false;
  Rgb fill{0x22, 0x22, 0x22};
  bool halo = false;  // a white outline under the letters, to read over colours
  double rotate = 0;  // degrees, about the text's anchor point: 0 or -90
};

// A rectangle in picture coordinates.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  [[nodiscard]] bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  [[nodiscard]] bool within(const Box& o) const {
    return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
  }
};

struct RectShape {
  Box box;
  Paint paint;
};
struct LineShape {
  Point from;
  Point to;
  Paint paint;
};
struct CircleShape {
  Point centre;
  double radius = 0;
  Paint paint;
};
struct PathShape {
  std::vector<Polyline> lines;
  Paint paint;
};
struct TextShape {
  Point at;  // the anchor on the baseline
  std::string content;
  TextStyle style;
  Box box;  // what the letters cover
};

using Shape = std::variant<RectShape, LineShape, CircleShape, PathShape, TextShape>;

// The width of a text in the pictures' font (DejaVu Sans), measured.
[[nodiscard]] double textWidth(const std::string& content, double size, bool bold = false);

// The box a text covers when written at `at` in `style`.
[[nodiscard]] Box textBox(Point at, const std::string& content, const TextStyle& style);

// The size a text is written in to fit `width`: `size`, or smaller for a
// text that would be wider (a long title).
[[nodiscard]] double fittedSize(const std::string& content, double size, double width, bool bold = false);

// A title in at most two lines of `width`: one line when it fits at a size
// still easy to read, else broken after the "; " or ", " that lets both
// lines be written largest.
[[nodiscard]] std::vector<std::string> wrappedTitle(const std::string& title, double width);

class Drawing;

// Writes the title's lines in bold from `baseline` down, each fitted to
// `width`; the baseline of the last.
double drawTitle(Drawing& drawing, const std::vector<std::string>& lines, double x, double baseline, double width);

class Drawing {
 public:
  // A white picture of this size.
  Drawing(double width, double height);

  [[nodiscard]] double width() const { return width_; }
  [[nodiscard]] double height() const { return height_; }
  [[nodiscard]] const std::vector<Shape>& shapes() const { return shapes_; }

  void rect(double x, double y, double width, double height, const Paint& paint);
  void line(double x1, double y1, double x2, double y2, const Paint& paint);
  void circle(double cx, double cy, double r, const Paint& paint);
  // One path of all the polylines, already in picture coordinates.
  void path(std::vector<Polyline> lines, const Paint& paint);
  // Returns the box the text covers.
  Box text(double x, double y, const std::string& content, const TextStyle& style);

  // The texts, in the order drawn.
  [[nodiscard]] std::vector<const TextShape*> texts() const;

  // Draws every shape of `other` here, `down` lower.
  void append(const Drawing& other, double down);

 private:
  double width_;
  double height_;
  std::vector<Shape> shapes_;
};

// The drawings one below the other, as wide as the widest.
[[nodiscard]] Drawing stacked(const std::vector<Drawing>& drawings);

// A paint that only strokes, or only fills.
[[nodiscard]] Paint stroked(Rgb colour, double width = 1, std::vector<double> dash = {});
[[nodiscard]] Paint filled(Rgb colour);

}  // namespace quorvel::pictures
