#include "pictures/drawing.h"

#include <cairo.h>

#include <algorithm>
#include <utility>

#include "pictures/picture_font.h"

// fontconfig, which cairo asks for the font, keeps its configuration and
// caches for the life of the process and never frees them: in a build with
// the leak checker those are no leak of ours.
#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_LEAK_CHECKED 1
#endif
#endif
#ifdef QUORVEL_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions();  // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Nor is the list of what was passed over part of the program's messages.
extern "C" const char* __lsan_default_options();  // NOLINT(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace quorvel::pictures {

namespace {

struct TextMetrics {
  double width = 0;
  double ascent = 0;
  double descent = 0;
};

// Measured on a surface of its own, so that any thread may measure.
TextMetrics measure(const std::string& content, double size, bool bold) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  selectPictureFont(cr, size, bold);
  cairo_text_extents_t text{};
  cairo_text_extents(cr, content.c_str(), &text);
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The font's ascent reaches above its capitals; letters reach about 0.76
  // of the size above the baseline and 0.24 below.
  return {text.x_advance, std::min(font.ascent, size * 0.8), std::min(font.descent, size * 0.25)};
}

}  // namespace

double textWidth(const std::string& content, double size, bool bold) { return measure(content, size, bold).width; }

Box textBox(Point at, const std::string& content, const TextStyle& style) {
  const TextMetrics m = measure(content, style.size, style.bold);
  const double start = style.anchor == TextAnchor::start    ? 0
                       : style.anchor == TextAnchor::middle ? -m.width / 2
                                                            : -m.width;
  // A halo widens the letters by its outline.
  const double grow = style.halo ? 1.25 : 0;
  if (style.rotate == -90) {
    // Read upwards: along the text is up the picture.
    return {at.x - m.ascent - grow, at.y - start - m.width - grow, at.x + m.descent + grow, at.y - start + grow};
  }
  return {at.x + start - grow, at.y - m.ascent - grow, at.x + start + m.width + grow, at.y + m.descent + grow};
}

double fittedSize(const std::string& content, double size, double width, bool bold) {
  const double wide = textWidth(content, size, bold);
  if (!(wide > width) || !(width > 0)) {
    return size;
  }
  // The font's hinting makes a text's width not quite proportional to its
  // size: smaller still until it fits.
  double fitted = size * width / wide;
  while (fitted > 1 && textWidth(content, fitted, bold) > width) {
    fitted *= 0.97;
  }
  return fitted;
}

namespace {

constexpr double kTitleSize = 15;
constexpr double kLeastTitleSize = 11;
constexpr double kTitleLineStep = 18;

}  // namespace

std::vector<std::string> wrappedTitle(const std::string& title, double width) {
  if (fittedSize(title, kTitleSize, width, true) >= kLeastTitleSize) {
    return {title};
  }
  // Of the breaks after a "; " or a ", ", the one whose longer line can be
  // written largest.
  std::vector<std::string> best{title};
  double bestSize = fittedSize(title, kTitleSize, width, true);
  for (std::size_t at = 0; at + 1 < title.size(); ++at) {
    if ((title[at] != ';' && title[at] != ',') || title[at + 1] != ' ') {
      continue;
    }
    std::vector<std::string> lines{title.substr(0, at + 1), title.substr(at + 2)};
    const double size =
        std::min(fittedSize(lines[0], kTitleSize, width, true), fittedSize(lines[1], kTitleSize, width, true));
    if (size > bestSize) {
      bestSize = size;
      best = std::move(lines);
    }
  }
  return best;
}

double drawTitle(Drawing& drawing, const std::vector<std::string>& lines, double x, double baseline, double width) {
  double y = baseline;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    TextStyle style;
    style.bold = true;
    style.size = fittedSize(lines[k], kTitleSize, width, true);
    y = baseline + kTitleLineStep * static_cast<double>(k);
    drawing.text(x, y, lines[k], style);
  }
  return y;
}

Drawing::Drawing(double width, double height) : width_(width), height_(height) {
  rect(0, 0, width, height, filled({0xff, 0xff, 0xff}));
}

void Drawing::rect(double x, double y, double width, double height, const Paint& paint) {
  shapes_.emplace_back(RectShape{{x, y, x + width, y + height}, paint});
}

void Drawing::line(double x1, double y1, double x2, double y2, const Paint& paint) {
  shapes_.emplace_back(LineShape{{x1, y1}, {x2, y2}, paint});
}

void Drawing::circle(double cx, double cy, double r, const Paint& paint) {
  shapes_.emplace_back(CircleShape{{cx, cy}, r, paint});
}

void Drawing::append(const Drawing& other, double down) {
  const auto lower = [down](Point p) { return Point{p.x, p.y + down}; };
  const auto lowerBox = [down](Box b) { return Box{b.left, b.top + down, b.right, b.bottom + down}; };
  for (Shape shape : other.shapes()) {
    if (auto* r = std::get_if<RectShape>(&shape)) {
      r->box = lowerBox(r->box);
    } else if (auto* l = std::get_if<LineShape>(&shape)) {
      l->from = lower(l->from);
      l->to = lower(l->to);
    } else if (auto* c = std::get_if<CircleShape>(&shape)) {
      c->centre = lower(c->centre);
    } else if (auto* p = std::get_if<PathShape>(&shape)) {
      for (Polyline& line : p->lines) {
        for (Point& point : line.points) {
          point = lower(point);
        }
      }
    } else if (auto* t = std::get_if<TextShape>(&shape)) {
      t->at = lower(t->at);
      t->box = lowerBox(t->box);
    }
    shapes_.push_back(std::move(shape));
  }
}

Drawing stacked(const std::vector<Drawing>& drawings) {
  double width = 0;
  double height = 0;
  for (const Drawing& d : drawings) {
    width = std::max(width, d.width());
    height += d.height();
  }
  Drawing all(width, height);
  double top = 0;
  for (const Drawing& d : drawings) {
    all.append(d, top);
    top += d.height();
  }
  return all;
}

void Drawing::path(std::vector<Polyline> lines, const Paint& paint) {
  std::erase_if(lines, [](const Polyline& line) { return line.points.empty(); });
  if (!lines.empty()) {
    shapes_.emplace_back(PathShape{std::move(lines), paint});
  }
}

Box Drawing::text(double x, double y, const std::string& content, const TextStyle& style) {
  const Box box = textBox({x, y}, content, style);
  shapes_.emplace_back(TextShape{{x, y}, content, style, box});
  return box;
}

std::vector<const TextShape*> Drawing::texts() const {
  std::vector<const TextShape*> found;
  for (const Shape& shape : shapes_) {
    if (const auto* text = std::get_if<TextShape>(&shape)) {
      found.push_back(text);
    }
  }
  return found;
}

Paint stroked(Rgb colour, double width, std::vector<double> dash) {
  Paint paint;
  paint.stroke = colour;
  paint.strokeWidth = width;
  paint.dash = std::move(dash);
  return paint;
}

Paint filled(Rgb colour) {
  Paint paint;
  paint.fill = colour;
  return paint;
}

}  // namespace quorvel::pictures
