#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// A polygon in plan (a footprint: a house, a school's yard), its corners in
// order, the last joined back to the first. Pure geometry in meters: which
// points lie within it, points along its edges, and whether its edges cross.

namespace quorvel {

struct PlanPoint {
  double xM = 0;
  double yM = 0;
};

// A named polygon the field is judged within, as its file gives it.
struct Footprint {
  std::string name;
  std::vector<PlanPoint> corners;
  int line = 0;  // the line of its first corner
};

// Whether `p` lies inside the polygon or on one of its edges (within a
// billionth of the polygon's size, so a grid point on an edge typed in
// decimals counts as on it). Holds for concave polygons.
[[nodiscard]] bool isWithinPolygon(std::span<const PlanPoint> corners, PlanPoint p);

// Points along every edge, its corners included, no farther apart than
// `spacing` (above zero): edge k from corner k to corner k + 1 (the last to
// the first).
[[nodiscard]] std::vector<PlanPoint> edgeSamples(std::span<const PlanPoint> corners, double spacing);

// The first two edges that meet although they are not neighbours (or
// neighbours that overlap along a length), by index of their first corner;
// none for a simple polygon.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> crossingEdges(std::span<const PlanPoint> corners);

// The area the corners enclose (zero for corners all on one line).
[[nodiscard]] double polygonArea(std::span<const PlanPoint> corners);

}  // namespace quorvel
