#pragma once

#include <vector>

#include "engine/space_conductor.h"

// A span cut into straight pieces for its charges: straight, or along its
// catenary (catenary.h). Double precision; lengths in meters.

namespace quorvel {

// The points that cut the span from `from` to `to` into `pieces` straight
// pieces, equal in length along the curve, both ends included: pieces + 1
// points.
[[nodiscard]] std::vector<SpacePoint> spanPoints(const SpacePoint& from, const SpacePoint& to, double sagM,
                                                 std::size_t pieces);

// The radius of the span's curve where it bends most; 0 for a straight
// span.
[[nodiscard]] double spanTightestRadius(const SpacePoint& from, const SpacePoint& to, double sagM);

// The length along the span's curve.
[[nodiscard]] double spanLength(const SpacePoint& from, const SpacePoint& to, double sagM);

}  // namespace quorvel
