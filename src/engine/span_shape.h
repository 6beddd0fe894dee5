#pragma once

#include <vector>

#include "engine/space_conductor.h"

// The shape of a span: straight, or a catenary through both ends whose
// dip at mid-span (half-way in plan) below the chord is the span's sag,
// level or inclined. Double precision; lengths in meters.

namespace quorvel {

// The points that cut the span from `from` to `to` into `pieces` straight
// pieces, equal in length along the curve, both ends included: pieces + 1
// points.
[[nodiscard]] std::vector<SpacePoint> spanPoints(const SpacePoint& from, const SpacePoint& to, double sagM,
                                                 std::size_t pieces);

// The radius of the span's curve where it bends most (at the catenary's
// lowest point, a); 0 for a straight span.
[[nodiscard]] double spanTightestRadius(const SpacePoint& from, const SpacePoint& to, double sagM);

// The length along the span's curve, closely enough to choose a number of
// pieces by.
[[nodiscard]] double spanLength(const SpacePoint& from, const SpacePoint& to, double sagM);

}  // namespace quorvel
