#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/prepared_section.h"

// Both sums of a section at several points at once, one point in each lane
// of a vector: each lane does the operations of PreparedSection::at for
// one point above the ground, in the same order, so that (IEEE +, -, *, /
// and sqrt being correctly rounded, and nothing fused) its figures are
// those of `at` to the last bit.

namespace quorvel {

inline constexpr std::size_t kSectionLanes = 8;

// The figures of kSectionLanes points, lane by lane: the phasors of both
// fields, the axes of both ellipses, and whether the point is inside a
// conductor (its figures then mean nothing).
struct SectionLanes {
  double bxRe[kSectionLanes];
  double bxIm[kSectionLanes];
  double byRe[kSectionLanes];
  double byIm[kSectionLanes];
  double exRe[kSectionLanes];
  double exIm[kSectionLanes];
  double eyRe[kSectionLanes];
  double eyIm[kSectionLanes];
  PhasorAxes magnetic[kSectionLanes];
  PhasorAxes electric[kSectionLanes];
  bool inside[kSectionLanes];
};

// Sums the conductors at the points (x[k], y[k]), k below kSectionLanes,
// in the widest vectors the processor runs.
void sumSectionLanes(std::span<const SectionSource> sources, const double* x, const double* y, SectionLanes& lanes);

// The vectors the sums are made for: AVX-512, AVX2, SSE2. Every width
// gives the same figures; the tests check each one the processor runs.
enum class LaneWidth { Eight, Four, Two };

[[nodiscard]] bool processorRuns(LaneWidth width);

// sumSectionLanes in vectors of `width`, which the processor must run.
void sumSectionLanesIn(LaneWidth width, std::span<const SectionSource> sources, const double* x, const double* y,
                       SectionLanes& lanes);

}  // namespace quorvel
