#include "pictures/section_sketch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/label_placer.h"
#include "pictures/levels.h"

namespace quorvel::pictures {
namespace {

constexpr Rgb kInk{0x22, 0x22, 0x22};
constexpr Rgb kGround{0x6b, 0x4a, 0x22};
constexpr Rgb kWhite{0xff, 0xff, 0xff};
constexpr double kLabelSize = 10;
// Room above the highest conductor for its label, and below the ground for
// the sketch's name.
constexpr double kHeadroom = 16;
constexpr double kFootroom = 20;
constexpr double kLeastSketch = 60;

struct Extent {
  double left = 0;
  double right = 0;
  double top = 0;  // the highest conductor, meters
};

Extent extentOf(const std::vector<ConductorMark>& conductors) {
  Extent e{conductors.front().x, conductors.front().x, std::max(0.0, conductors.front().y)};
  for (const ConductorMark& c : conductors) {
    e.left = std::min(e.left, c.x);
    e.right = std::max(e.right, c.x);
    e.top = std::max(e.top, c.y);
  }
  return e;
}

// Pixels per meter: the chart's own where the conductors fit the room so,
// else as many as let them fit.
double scaleOf(const Extent& e, const SketchArea& area) {
  const double chart = (area.box.right - area.box.left) / (area.x1 - area.x0);
  const double room = area.box.bottom - area.box.top - kHeadroom - kFootroom;
  const double across = (area.box.right - area.box.left) * 0.9;
  double scale = chart;
  if (e.top > 0) {
    scale = std::min(scale, room / e.top);
  }
  if (e.right > e.left) {
    scale = std::min(scale, across / (e.right - e.left));
  }
  return scale;
}

TextStyle labelStyle(TextAnchor anchor = TextAnchor::start) {
  TextStyle s;
  s.size = kLabelSize;
  s.anchor = anchor;
  s.fill = kInk;
  s.halo = true;
  return s;
}

}  // namespace

double sketchHeight(const std::vector<ConductorMark>& conductors, double x0, double x1, double width, double most) {
  if (conductors.empty() || !(x1 > x0) || most < kLeastSketch) {
    return 0;
  }
  const Extent e = extentOf(conductors);
  const double wanted = e.top * width / (x1 - x0) + kHeadroom + kFootroom;
  return std::clamp(wanted, kLeastSketch, most);
}

void drawSectionSketch(Drawing& drawing, const SketchArea& area, const std::vector<ConductorMark>& conductors,
                       const LengthUnit& unit) {
  if (conductors.empty() || !(area.x1 > area.x0) || area.box.bottom - area.box.top < kLeastSketch) {
    return;
  }
  const Extent e = extentOf(conductors);
  const double scale = scaleOf(e, area);
  const double chartScale = (area.box.right - area.box.left) / (area.x1 - area.x0);
  // At the chart's scale, when the conductors lie within its X, each stands
  // above its X; else the sketch is centred over the chart.
  const bool aligned = scale >= chartScale * (1 - 1e-9) && e.left >= area.x0 && e.right <= area.x1;
  const double middle = (e.left + e.right) / 2;
  const double centre =
      aligned ? area.box.left + (middle - area.x0) * chartScale : (area.box.left + area.box.right) / 2;
  const double ground = area.box.bottom - kFootroom;
  const auto px = [&](double x) { return centre + (x - middle) * scale; };
  // A buried conductor is drawn just below the ground however deep it lies,
  // so that it stays above the chart.
  const auto py = [&](double y) { return std::min(ground - y * scale, ground + 6); };

  drawing.line(area.box.left, ground, area.box.right, ground, stroked(kGround, 2));
  LabelPlacer placer(area.box);
  placer.take({area.box.left, ground - 1, area.box.right, ground + 3});
  for (const ConductorMark& c : conductors) {
    const double x = px(c.x);
    const double y = py(c.y);
    Paint paint = stroked(c.carries ? kWhite : kInk, c.carries ? 1 : 1.5);
    paint.fill = c.carries ? kInk : kWhite;
    drawing.circle(x, y, 3.5, paint);
    placer.take({x - 4.5, y - 4.5, x + 4.5, y + 4.5});
  }
  const std::string scaleNote = aligned ? "cross-section, to the chart's scale above its distances"
                                        : "cross-section, to scale (" + groupedText((e.right - e.left) * unit.factor) +
                                              " " + unit.label + " across)";
  placer.place(drawing, scaleNote, labelStyle(TextAnchor::start),
               std::array<LabelPlace, 1>{{{{area.box.left + 2, area.box.bottom - 5}, TextAnchor::start}}});
  for (const ConductorMark& c : conductors) {
    const double x = px(c.x);
    const double y = py(c.y) + 3.5;
    // The whole label beside the marker, else the name alone.
    for (const std::string& text : {c.label(), c.name}) {
      const std::array<LabelPlace, 6> places{{{{x + 6, y}, TextAnchor::start},
                                              {{x - 6, y}, TextAnchor::end},
                                              {{x, y - 8}, TextAnchor::middle},
                                              {{x, y + 11}, TextAnchor::middle},
                                              {{x + 6, y - 9}, TextAnchor::start},
                                              {{x - 6, y - 9}, TextAnchor::end}}};
      if (!text.empty() && placer.place(drawing, text, labelStyle(), places)) {
        break;
      }
    }
  }
}

}  // namespace quorvel::pictures
