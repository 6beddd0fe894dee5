#pragma once

#include <string>

#include "pictures/drawing.h"

// A drawing rendered by cairo: as a PNG image or as a one-page PDF. The
// drawing's coordinates are pixels at 96 per inch; `dpi` sets how many
// pixels of the PNG (and how large the PDF's page) one inch of it becomes,
// so 192 doubles the PNG's width and height and keeps the layout.

namespace quorvel::pictures {

inline constexpr double kDrawingDpi = 96;

// The PNG file's bytes. Throws std::runtime_error when cairo cannot make it
// (the image would be too large).
[[nodiscard]] std::string pngImage(const Drawing& drawing, double dpi = kDrawingDpi);

// The PDF file's bytes: text stays text and lines stay lines, the page as
// large as the drawing at `dpi`.
[[nodiscard]] std::string pdfDocument(const Drawing& drawing, double dpi = kDrawingDpi);

}  // namespace quorvel::pictures
