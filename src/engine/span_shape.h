#pragma once

#include <optional>
#include <vector>

#include "engine/catenary.h"
#include "engine/space_conductor.h"

// A span cut into straight pieces for its charges: straight, or along its
// catenary (catenary.h), whose curve is found once. Double precision;
// lengths in meters.

namespace quorvel {

class SpanShape {
 public:
  SpanShape(const SpacePoint& from, const SpacePoint& to, double sagM);

  // The points that cut the span into `pieces` straight pieces, equal in
  // length along the curve, both ends included: pieces + 1 points.
  [[nodiscard]] std::vector<SpacePoint> points(std::size_t pieces) const;

  // The radius of the span's curve where it bends most; 0 for a straight
  // span.
  [[nodiscard]] double tightestRadius() const;

  // The length along the span's curve.
  [[nodiscard]] double length() const;

 private:
  SpacePoint from_;
  SpacePoint to_;
  std::optional<Catenary> curve_;
};

}  // namespace quorvel
