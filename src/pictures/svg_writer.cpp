/*
 * Builds an SVG document by appending to one string: the constructor writes the opening, each
 * drawing call adds its element, and finish closes the root and gives the string away. Elements
 * therefore paint in call order, later ones on top. Text content is escaped here, but attribute
 * strings are copied as they are, so callers must pass well-formed ones with their values already
 * escaped. Each openGroup needs its closeGroup before finish.
 */
#include "pictures/svg_writer.h"

#include <cmath>
#include <utility>

#include "pictures/fixed_text.h"

namespace quorvel::pictures {
namespace {

constexpr std::string_view kFontFamily = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";

// The start case leaves the switch so that the final return also covers a value outside the
// enumeration.
std::string_view anchorName(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::middle:
      return "middle";
    case TextAnchor::end:
      return "end";
    case TextAnchor::start:
      break;
  }
  return "start";
}

}  // namespace

// SVG has no notation for NaN or infinity, so such a value is written as zero to keep the
// attribute readable.
std::string svgNumber(double value) {
  if (!std::isfinite(value)) {
    return "0";
  }
  return fixedText(value, 2);
}

// Each input byte is looked at once, so text that already holds an entity is escaped again: &lt;
// becomes &amp;lt;. The bytes of multi-byte UTF-8 characters pass through because they are
// compared as unsigned; as signed chars they would be negative and dropped with the control
// characters.
std::string xmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        // Control characters other than tab and newline are not allowed in
        // XML 1.0 at all.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') {
          escaped += c;
        }
    }
  }
  return escaped;
}

double textWidth(std::string_view content, double size) {
  double count = 0;
  for (char c : content) {
    // A UTF-8 continuation byte adds no letter.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      count += 1;
    }
  }
  // Takes 0.6 of the font size as the average letter width: 11 letters at size 11 count as 72.6.
  return count * size * 0.6;
}

double fittedSize(std::string_view content, double size, double width) {
  const double wide = textWidth(content, size);
  // The estimate grows in proportion to the size, so one scaling is enough: a title 1000 wide at
  // size 15 goes into 806 at about 12.1. The test for zero keeps an empty text from dividing by
  // zero when width is negative.
  return wide > width && wide > 0 ? size * width / wide : size;
}

SvgWriter::SvgWriter(double width, double height) {
  const std::string w = svgNumber(width);
  const std::string h = svgNumber(height);
  out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out_ += R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width=")" + w + "\" height=\"" + h +
          "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  // Must be the first element, since it would cover whatever was written before it.
  rect(0, 0, width, height, "fill=\"#ffffff\"");
}

void SvgWriter::rect(double x, double y, double width, double height, std::string_view attributes) {
  out_ += "<rect x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" width=\"" + svgNumber(width) + "\" height=\"" +
          svgNumber(height) + "\" ";
  out_ += attributes;
  out_ += "/>\n";
}

void SvgWriter::line(double x1, double y1, double x2, double y2, std::string_view attributes) {
  out_ += "<line x1=\"" + svgNumber(x1) + "\" y1=\"" + svgNumber(y1) + "\" x2=\"" + svgNumber(x2) + "\" y2=\"" +
          svgNumber(y2) + "\" ";
  out_ += attributes;
  out_ += "/>\n";
}

void SvgWriter::circle(double cx, double cy, double r, std::string_view attributes) {
  out_ += "<circle cx=\"" + svgNumber(cx) + "\" cy=\"" + svgNumber(cy) + "\" r=\"" + svgNumber(r) + "\" ";
  out_ += attributes;
  out_ += "/>\n";
}

void SvgWriter::text(double x, double y, std::string_view content, const TextStyle& style) {
  std::string common = "x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" font-family=\"" +
                       std::string(kFontFamily) + "\" font-size=\"" + svgNumber(style.size) + "\" text-anchor=\"" +
                       std::string(anchorName(style.anchor)) + "\"";
  if (style.bold) {
    common += " font-weight=\"bold\"";
  }
  if (style.rotate != 0) {
    // The rotation names the text's own position as its centre; without it SVG would turn the text
    // about the picture's origin and carry it away.
    common += " transform=\"rotate(" + svgNumber(style.rotate) + " " + svgNumber(x) + " " + svgNumber(y) + ")\"";
  }
  const std::string escaped = xmlEscaped(content);
  if (style.halo) {
    // SVG 1.1 has no paint-order, so the outline is a second text beneath.
    out_ += "<text " + common +
            R"( fill="#ffffff" stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round" opacity="0.8">)" + escaped +
            "</text>\n";
  }
  out_ += "<text " + common + " fill=\"" + style.fill + "\">" + escaped + "</text>\n";
}

void SvgWriter::path(const std::vector<Polyline>& lines, std::string_view attributes) {
  std::string d;
  for (const Polyline& line : lines) {
    if (line.points.empty()) {
      continue;
    }
    Point last = line.points.front();
    d += 'M' + svgNumber(last.x) + ' ' + svgNumber(last.y);
    for (std::size_t k = 1; k < line.points.size(); ++k) {
      const Point& p = line.points[k];
      const bool final = k + 1 == line.points.size();
      // The distance is taken from the last point written, not the last one seen, so tiny steps
      // add up: at 0, 0.1, 0.2 and 0.3 the point at 0.3 is still written. The final point is
      // exempt so that the line reaches its true end.
      if (!final && std::hypot(p.x - last.x, p.y - last.y) < 0.25) {
        continue;
      }
      d += 'L' + svgNumber(p.x) + ' ' + svgNumber(p.y);
      last = p;
    }
    if (line.closed) {
      d += 'Z';
    }
  }
  if (d.empty()) {
    return;
  }
  out_ += "<path d=\"" + d + "\" ";
  out_ += attributes;
  out_ += "/>\n";
}

void SvgWriter::openGroup(std::string_view attributes) {
  out_ += "<g ";
  out_ += attributes;
  out_ += ">\n";
}

void SvgWriter::closeGroup() { out_ += "</g>\n"; }

std::string SvgWriter::finish() {
  out_ += "</svg>\n";
  // The string is moved out, so this must be the last call on the writer.
  return std::move(out_);
}

}  // namespace quorvel::pictures
