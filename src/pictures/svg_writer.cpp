/*
 * Turns the shapes of a drawing into the text of an SVG document, in the order the drawing holds
 * them, so a later shape covers an earlier one. svgDocument picks the element by the shape's type
 * and appends it to one growing string; fills and strokes go through paintAttributes, polylines
 * through pathData and texts through writeText. The drawing's numbers all pass through svgNumber
 * and its texts through xmlEscaped. Nothing is kept between calls.
 */
#include "pictures/svg_writer.h"

#include <cmath>

#include "values/number_text.h"

namespace quorvel::pictures {
namespace {

constexpr std::string_view kFontFamily = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";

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

// The fill is written even when there is none, since SVG paints a shape black when the attribute
// is missing. A missing stroke can be left out, as SVG draws none by default.
std::string paintAttributes(const Paint& paint) {
  std::string a = "fill=\"" + (paint.fill ? hexText(*paint.fill) : std::string("none")) + "\"";
  if (paint.fill && paint.evenOdd) {
    a += " fill-rule=\"evenodd\"";
  }
  if (paint.stroke) {
    a += " stroke=\"" + hexText(*paint.stroke) + "\" stroke-width=\"" + svgNumber(paint.strokeWidth) + "\"";
    if (!paint.dash.empty()) {
      a += " stroke-dasharray=\"";
      for (std::size_t k = 0; k < paint.dash.size(); ++k) {
        a += (k == 0 ? "" : " ") + svgNumber(paint.dash[k]);
      }
      a += "\"";
    }
    if (paint.roundJoins) {
      a += " stroke-linejoin=\"round\"";
    }
  }
  if (paint.opacity < 1) {
    a += " opacity=\"" + svgNumber(paint.opacity) + "\"";
  }
  return a;
}

// One path data of all the polylines; points closer than a quarter of a
// pixel to the last one written are dropped.
std::string pathData(const std::vector<Polyline>& lines) {
  std::string d;
  for (const Polyline& line : lines) {
    Point last = line.points.front();
    d += 'M' + svgNumber(last.x) + ' ' + svgNumber(last.y);
    for (std::size_t k = 1; k < line.points.size(); ++k) {
      const Point& p = line.points[k];
      const bool final = k + 1 == line.points.size();
      // The distance runs from the last point written, not from the one before, so small steps add
      // up: of points at x 0, 0.1, 0.2 and 0.3, those at 0 and 0.3 are written. The final point is
      // kept however close it lies, so the line ends where it should.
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
  return d;
}

void writeText(std::string& out, const TextShape& t) {
  const TextStyle& style = t.style;
  // Shared by the halo and the text itself, so that both lie at the same place in the same size
  // and weight.
  std::string common = "x=\"" + svgNumber(t.at.x) + "\" y=\"" + svgNumber(t.at.y) + "\" font-family=\"" +
                       std::string(kFontFamily) + "\" font-size=\"" + svgNumber(style.size) + "\" text-anchor=\"" +
                       std::string(anchorName(style.anchor)) + "\"";
  if (style.bold) {
    common += " font-weight=\"bold\"";
  }
  // Turned about the text's own anchor point; a bare angle would turn it about the drawing's
  // origin and carry it away.
  if (style.rotate != 0) {
    common +=
        " transform=\"rotate(" + svgNumber(style.rotate) + " " + svgNumber(t.at.x) + " " + svgNumber(t.at.y) + ")\"";
  }
  const std::string escaped = xmlEscaped(t.content);
  if (style.halo) {
    // SVG 1.1 has no paint-order, so the outline is a second text beneath.
    out += "<text " + common +
           R"( fill="#ffffff" stroke="#ffffff" stroke-width="2.5" stroke-linejoin="round" opacity="0.8">)" + escaped +
           "</text>\n";
  }
  out += "<text " + common + " fill=\"" + hexText(style.fill) + "\">" + escaped + "</text>\n";
}

}  // namespace

std::string svgNumber(double value) {
  // NaN and infinity are not numbers SVG can read, so they become 0.
  if (!std::isfinite(value)) {
    return "0";
  }
  return fixedText(value, 2);
}

std::string xmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Each character is looked at once, so the ampersand that starts an entity is not escaped again.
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
      // The cast lets bytes from 0x80 up pass, so UTF-8 characters of several bytes survive; where
      // char is signed they would otherwise count as negative and be dropped.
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

std::string svgDocument(const Drawing& drawing) {
  const std::string w = svgNumber(drawing.width());
  const std::string h = svgNumber(drawing.height());
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  // The viewBox repeats the size, so one unit of the drawing is one pixel at natural size.
  out += R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width=")" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* r = std::get_if<RectShape>(&shape)) {
      out += "<rect x=\"" + svgNumber(r->box.left) + "\" y=\"" + svgNumber(r->box.top) + "\" width=\"" +
             svgNumber(r->box.right - r->box.left) + "\" height=\"" + svgNumber(r->box.bottom - r->box.top) + "\" " +
             paintAttributes(r->paint) + "/>\n";
    } else if (const auto* l = std::get_if<LineShape>(&shape)) {
      out += "<line x1=\"" + svgNumber(l->from.x) + "\" y1=\"" + svgNumber(l->from.y) + "\" x2=\"" +
             svgNumber(l->to.x) + "\" y2=\"" + svgNumber(l->to.y) + "\" " + paintAttributes(l->paint) + "/>\n";
    } else if (const auto* c = std::get_if<CircleShape>(&shape)) {
      out += "<circle cx=\"" + svgNumber(c->centre.x) + "\" cy=\"" + svgNumber(c->centre.y) + "\" r=\"" +
             svgNumber(c->radius) + "\" " + paintAttributes(c->paint) + "/>\n";
    } else if (const auto* p = std::get_if<PathShape>(&shape)) {
      out += "<path d=\"" + pathData(p->lines) + "\" " + paintAttributes(p->paint) + "/>\n";
    } else if (const auto* t = std::get_if<TextShape>(&shape)) {
      writeText(out, *t);
    }
  }
  out += "</svg>\n";
  return out;
}

}  // namespace quorvel::pictures
