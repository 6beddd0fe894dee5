#include "values/plan_polygon.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

double cross(PlanPoint o, PlanPoint a, PlanPoint b) {
  return (a.xM - o.xM) * (b.yM - o.yM) - (a.yM - o.yM) * (b.xM - o.xM);
}

// The polygon's size: the longer side of the box around it.
double sizeOf(std::span<const PlanPoint> corners) {
  double left = corners[0].xM;
  double right = left;
  double bottom = corners[0].yM;
  double top = bottom;
  for (const PlanPoint& c : corners) {
    left = std::min(left, c.xM);
    right = std::max(right, c.xM);
    bottom = std::min(bottom, c.yM);
    top = std::max(top, c.yM);
  }
  return std::max(right - left, top - bottom);
}

// Whether `p` is on the segment from a to b, within `tolerance` of it.
bool isOnSegment(PlanPoint a, PlanPoint b, PlanPoint p, double tolerance) {
  const double dx = b.xM - a.xM;
  const double dy = b.yM - a.yM;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (length2 > 0) {
    t = std::clamp(((p.xM - a.xM) * dx + (p.yM - a.yM) * dy) / length2, 0.0, 1.0);
  }
  return std::hypot(a.xM + t * dx - p.xM, a.yM + t * dy - p.yM) <= tolerance;
}

int sign(double v) { return (v > 0) - (v < 0); }

// Whether the closed segments a-b and c-d share a point.
bool segmentsMeet(PlanPoint a, PlanPoint b, PlanPoint c, PlanPoint d) {
  const int d1 = sign(cross(c, d, a));
  const int d2 = sign(cross(c, d, b));
  const int d3 = sign(cross(a, b, c));
  const int d4 = sign(cross(a, b, d));
  if (d1 * d2 < 0 && d3 * d4 < 0) {
    return true;
  }
  return (d1 == 0 && isOnSegment(c, d, a, 0)) || (d2 == 0 && isOnSegment(c, d, b, 0)) ||
         (d3 == 0 && isOnSegment(a, b, c, 0)) || (d4 == 0 && isOnSegment(a, b, d, 0));
}

}  // namespace

bool isWithinPolygon(std::span<const PlanPoint> corners, PlanPoint p) {
  if (corners.empty()) {
    return false;
  }
  const double tolerance = 1e-9 * sizeOf(corners);
  bool inside = false;
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const PlanPoint a = corners[j];
    const PlanPoint b = corners[i];
    if (isOnSegment(a, b, p, tolerance)) {
      return true;
    }
    // A ray from p towards +x crosses the edge when the edge's ends lie on
    // either side of p's line (one end counted as above, so a corner on the
    // line is crossed once).
    if ((a.yM > p.yM) != (b.yM > p.yM)) {
      const double x = a.xM + (p.yM - a.yM) * (b.xM - a.xM) / (b.yM - a.yM);
      if (x > p.xM) {
        inside = !inside;
      }
    }
  }
  return inside;
}

std::vector<PlanPoint> edgeSamples(std::span<const PlanPoint> corners, double spacing) {
  std::vector<PlanPoint> samples;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const PlanPoint a = corners[k];
    const PlanPoint b = corners[(k + 1) % corners.size()];
    const double length = std::hypot(b.xM - a.xM, b.yM - a.yM);
    const auto pieces = static_cast<std::size_t>(std::max(1.0, std::ceil(length / spacing)));
    for (std::size_t s = 0; s < pieces; ++s) {
      const double t = static_cast<double>(s) / static_cast<double>(pieces);
      samples.push_back({a.xM + t * (b.xM - a.xM), a.yM + t * (b.yM - a.yM)});
    }
  }
  return samples;
}

std::optional<std::pair<std::size_t, std::size_t>> crossingEdges(std::span<const PlanPoint> corners) {
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const PlanPoint a = corners[i];
    const PlanPoint b = corners[(i + 1) % n];
    for (std::size_t j = i + 1; j < n; ++j) {
      const PlanPoint c = corners[j];
      const PlanPoint d = corners[(j + 1) % n];
      const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
      if (!neighbours) {
        if (segmentsMeet(a, b, c, d)) {
          return std::pair{i, j};
        }
        continue;
      }
      // Neighbours share a corner; they overlap when the other end of one
      // lies on the other, folding back along it.
      const PlanPoint shared = j == i + 1 ? b : a;
      const PlanPoint first = j == i + 1 ? a : b;
      const PlanPoint second = j == i + 1 ? d : c;
      if (cross(shared, first, second) == 0 &&
          (first.xM - shared.xM) * (second.xM - shared.xM) + (first.yM - shared.yM) * (second.yM - shared.yM) > 0) {
        return std::pair{i, j};
      }
    }
  }
  return std::nullopt;
}

double polygonArea(std::span<const PlanPoint> corners) {
  double twice = 0;
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    twice += corners[j].xM * corners[i].yM - corners[i].xM * corners[j].yM;
  }
  return std::abs(twice) / 2;
}

}  // namespace quorvel
