#pragma once

#include <cairo.h>

// The one font of the pictures, DejaVu Sans (installed with the fonts the
// build depends on), as cairo selects it for measuring and for drawing.

namespace quorvel::pictures {

inline constexpr const char* kPictureFontFamily = "DejaVu Sans";

inline void selectPictureFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kPictureFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

}  // namespace quorvel::pictures
