#pragma once

#include <cstddef>
#include <span>

#include "engine/section_lanes.h"
#include "engine/straight_current.h"

// The field of conductors in three dimensions at several points at once,
// one point in each lane of a vector: each lane does the operations of
// PreparedSpace::at for one point, in the same order, so that (IEEE +, -,
// *, / and sqrt being correctly rounded, and nothing fused) its figures are
// those of `at` to the last bit.

namespace quorvel {

// A conductor as the sums take it: its current's phasor (amps), and its
// finite pieces and continuations as ranges of the segments and rays.
struct SpaceSource {
  double ampsRe = 0;
  double ampsIm = 0;
  std::size_t firstSegment = 0;
  std::size_t endSegment = 0;
  std::size_t firstRay = 0;
  std::size_t endRay = 0;
  std::size_t pieces = 0;
  // A conductor without a current adds nothing; only whether a point is
  // inside it is asked.
  [[nodiscard]] bool carries() const { return ampsRe != 0 || ampsIm != 0; }
};

// Everything the sums read.
struct SpaceSources {
  std::span<const SpaceSource> conductors;
  std::span<const SegmentSource> segments;
  std::span<const RaySource> rays;
};

inline constexpr std::size_t kSpaceLanes = 8;

// The phasors of kSpaceLanes points, lane by lane, and whether the point
// is inside a conductor (its figures then mean nothing).
struct SpaceLanes {
  double bxRe[kSpaceLanes];
  double bxIm[kSpaceLanes];
  double byRe[kSpaceLanes];
  double byIm[kSpaceLanes];
  double bzRe[kSpaceLanes];
  double bzIm[kSpaceLanes];
  bool inside[kSpaceLanes];
};

// Sums the conductors at the points (x[k], y[k], z[k]), k below
// kSpaceLanes, in the widest vectors the processor runs.
void sumSpaceLanes(const SpaceSources& sources, const double* x, const double* y, const double* z, SpaceLanes& lanes);

// The same in vectors of `width`, which the processor must run.
void sumSpaceLanesIn(LaneWidth width, const SpaceSources& sources, const double* x, const double* y, const double* z,
                     SpaceLanes& lanes);

}  // namespace quorvel
