#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pictures/contour.h"

// A plain SVG 1.1 document written element by element into a string. Every
// number is written with a point and at most two decimals whatever the
// locale, and every text is escaped for XML.

namespace quorvel::pictures {

// A number in an attribute: two decimals at most, no trailing zeros.
[[nodiscard]] std::string svgNumber(double value);

// Text made safe for XML content and attribute values.
[[nodiscard]] std::string xmlEscaped(std::string_view text);

enum class TextAnchor { start, middle, end };

struct TextStyle {
  double size = 12;
  TextAnchor anchor = TextAnchor::start;
  bool bold = false;
  std::string fill = "#222222";
  bool halo = false;  // a white outline under the letters, to read over colours
  double rotate = 0;  // degrees, about the text's anchor point
};

class SvgWriter {
 public:
  // Starts the document: XML declaration, the svg element with its size and
  // view box, a white background.
  SvgWriter(double width, double height);

  void rect(double x, double y, double width, double height, std::string_view attributes);
  void line(double x1, double y1, double x2, double y2, std::string_view attributes);
  void circle(double cx, double cy, double r, std::string_view attributes);
  void text(double x, double y, std::string_view content, const TextStyle& style);
  // One path of all the polylines, already in picture coordinates; points
  // closer than a quarter of a pixel to the last one written are dropped.
  void path(const std::vector<Polyline>& lines, std::string_view attributes);
  void openGroup(std::string_view attributes);
  void closeGroup();

  // Closes the document and hands it over.
  [[nodiscard]] std::string finish();

 private:
  std::string out_;
};

// An estimate of a text's width in the picture's sans-serif font, for
// keeping labels apart.
[[nodiscard]] double textWidth(std::string_view content, double size);

// The size a text is written in to fit `width`: `size`, or smaller for a
// text that would be wider (a long title).
[[nodiscard]] double fittedSize(std::string_view content, double size, double width);

}  // namespace quorvel::pictures
