/*
 * Renders a Drawing through cairo into bytes held in memory, either as a PNG image or as a PDF
 * document. Both entry points create a surface, scale its context from drawing units to the
 * output's units, and send the shapes through the same drawing code, so the two formats share
 * geometry and paint rules. Encoded bytes arrive through a write callback that appends to a local
 * string. Cairo errors stay recorded in the context or surface, so status is read once after
 * drawing and becomes an exception only after the cairo objects are released.
 */
#include "pictures/cairo_output.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <stdexcept>

#include "pictures/picture_font.h"

namespace quorvel::pictures {

namespace {

constexpr double kPointsPerInch = 72;

void setColour(cairo_t* cr, Rgb colour, double opacity) {
  cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, opacity);
}

// Fills and then strokes the current path as the paint asks.
void paintPath(cairo_t* cr, const Paint& paint) {
  // Filling comes first, so the inner half of the stroke's width lies over the fill. A plain
  // cairo_fill consumes the path, so the preserving form is needed when a stroke follows.
  if (paint.fill) {
    setColour(cr, *paint.fill, paint.opacity);
    cairo_set_fill_rule(cr, paint.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (paint.stroke) {
      cairo_fill_preserve(cr);
    } else {
      cairo_fill(cr);
    }
  }
  if (paint.stroke) {
    setColour(cr, *paint.stroke, paint.opacity);
    cairo_set_line_width(cr, paint.strokeWidth);
    // The dash stays in the context from one shape to the next, so it is set even when empty: a
    // count of 0 turns dashing off.
    cairo_set_dash(cr, paint.dash.empty() ? nullptr : paint.dash.data(), static_cast<int>(paint.dash.size()), 0);
    cairo_set_line_join(cr, paint.roundJoins ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  // With neither fill nor stroke the path is still pending here, and would otherwise join the next
  // shape's.
  cairo_new_path(cr);
}

// The letters are drawn as glyphs of the font, so that a PDF carries them
// as text (found by a search, copied out) with the font embedded; a halo
// is the outline of the same letters, stroked under them.
void drawText(cairo_t* cr, const TextShape& t) {
  const TextStyle& style = t.style;
  selectPictureFont(cr, style.size, style.bold);
  cairo_text_extents_t extents{};
  cairo_text_extents(cr, t.content.c_str(), &extents);
  // The offset is along the baseline before rotation: for an advance of 40, start gives 0, middle
  // -20 and the remaining case -40.
  const double start = style.anchor == TextAnchor::start    ? 0
                       : style.anchor == TextAnchor::middle ? -extents.x_advance / 2
                                                            : -extents.x_advance;
  cairo_save(cr);
  // Translating before rotating makes the text turn about its anchor point rather than the
  // drawing's origin.
  cairo_translate(cr, t.at.x, t.at.y);
  cairo_rotate(cr, style.rotate * M_PI / 180);
  if (style.halo) {
    cairo_move_to(cr, start, 0);
    cairo_text_path(cr, t.content.c_str());
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Clears a dash that an earlier shape may have left in the context.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_stroke(cr);
  }
  setColour(cr, style.fill, 1);
  cairo_move_to(cr, start, 0);
  cairo_show_text(cr, t.content.c_str());
  cairo_new_path(cr);
  cairo_restore(cr);
}

// Shapes are painted in list order, later ones over earlier ones.
void drawShapes(cairo_t* cr, const Drawing& drawing) {
  for (const Shape& shape : drawing.shapes()) {
    if (const auto* r = std::get_if<RectShape>(&shape)) {
      cairo_rectangle(cr, r->box.left, r->box.top, r->box.right - r->box.left, r->box.bottom - r->box.top);
      paintPath(cr, r->paint);
    } else if (const auto* l = std::get_if<LineShape>(&shape)) {
      cairo_move_to(cr, l->from.x, l->from.y);
      cairo_line_to(cr, l->to.x, l->to.y);
      paintPath(cr, l->paint);
    } else if (const auto* c = std::get_if<CircleShape>(&shape)) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, c->centre.x, c->centre.y, c->radius, 0, 2 * M_PI);
      paintPath(cr, c->paint);
    } else if (const auto* p = std::get_if<PathShape>(&shape)) {
      // The lines form one path painted once, so the fill rule works across them and an inner
      // outline can cut a hole. Each line needs at least one point.
      for (const Polyline& line : p->lines) {
        cairo_move_to(cr, line.points.front().x, line.points.front().y);
        for (std::size_t k = 1; k < line.points.size(); ++k) {
          cairo_line_to(cr, line.points[k].x, line.points[k].y);
        }
        if (line.closed) {
          cairo_close_path(cr);
        }
      }
      paintPath(cr, p->paint);
    } else if (const auto* t = std::get_if<TextShape>(&shape)) {
      drawText(cr, *t);
    }
  }
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

}  // namespace

std::string pngImage(const Drawing& drawing, double dpi) {
  const double scale = dpi / kDrawingDpi;
  const int width = static_cast<int>(std::lround(drawing.width() * scale));
  const int height = static_cast<int>(std::lround(drawing.height() * scale));
  // This format has no alpha and its pixels start black, so a background must come from the
  // drawing's own shapes.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  drawShapes(cr, drawing);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  std::string bytes;
  const cairo_status_t written =
      drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) : drawn;
  cairo_surface_destroy(surface);
  check(written, "cannot draw the PNG image");
  return bytes;
}

std::string pdfDocument(const Drawing& drawing, double dpi) {
  const double scale = kPointsPerInch / kDrawingDpi;
  (void)dpi;
  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendBytes, &bytes, drawing.width() * scale, drawing.height() * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  drawShapes(cr, drawing);
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the document through appendBytes, so it must come before the
  // final status is read and bytes is returned.
  cairo_surface_finish(surface);
  const cairo_status_t finished = drawn == CAIRO_STATUS_SUCCESS ? cairo_surface_status(surface) : drawn;
  cairo_surface_destroy(surface);
  check(finished, "cannot draw the PDF document");
  return bytes;
}

}  // namespace quorvel::pictures
