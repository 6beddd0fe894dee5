#include "engine/space_lanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorvel {

namespace {

// Doubles at once, at any address, as the section's lanes take them.
using Octo = double __attribute__((vector_size(8 * sizeof(double)), aligned(8)));
using Quad = double __attribute__((vector_size(4 * sizeof(double)), aligned(8)));
using Pair = double __attribute__((vector_size(2 * sizeof(double)), aligned(8)));

template <typename V>
[[gnu::always_inline]] inline void load(const double* from, V& v) {
  std::memcpy(&v, from, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void store(const V& v, double* to) {
  std::memcpy(to, &v, sizeof v);
}

// The correctly rounded square root of every lane. g++ takes it as the
// one instruction every vector width has, which a function of any target
// carries into the one of the width it is inlined in; clang, which checks
// an instruction's registers against the function it is written in, lane
// by lane as the library's square root (the same figures, correctly
// rounded either way).
template <typename V>
[[gnu::always_inline]] inline void squareRoot(const V& v, V& root) {
#if defined(__clang__)
  for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k) {
    root[k] = std::sqrt(v[k]);
  }
#else
  if constexpr (sizeof(V) == sizeof(Pair)) {
    asm("sqrtpd %1, %0" : "=x"(root) : "x"(v));
  } else {
    asm("vsqrtpd %1, %0" : "=v"(root) : "v"(v));
  }
#endif
}

// The lanes first..first+width of `lanes`, V holding width doubles, summed
// as PreparedSpace::at sums one point.
template <typename V>
[[gnu::always_inline]] inline void sumLanesOf(const SpaceSources& sources, const double* x, const double* y,
                                              const double* z, SpaceLanes& lanes, std::size_t first) {
  constexpr std::size_t kWidth = sizeof(V) / sizeof(double);
  V px;
  V py;
  V pz;
  load(x + first, px);
  load(y + first, py);
  load(z + first, pz);
  V bxRe{}, bxIm{}, byRe{}, byIm{}, bzRe{}, bzIm{};
  MaskOf<V> inside{};
  for (const SpaceSource& c : sources.conductors) {
    V gx{}, gy{}, gz{};
    for (std::size_t j = c.firstSegment; j < c.endSegment; ++j) {
      const SegmentSource& s = sources.segments[j];
      SegmentView<V> view;
      viewSegment(s, px, py, pz, view);
      inside |= view.nearestTimesLengthSq <= s.insideTimesLengthSq;
      if (c.carries()) {
        V ra;
        V rb;
        squareRoot(view.raSq, ra);
        squareRoot(view.rbSq, rb);
        addSegmentTerm(view, ra, rb, gx, gy, gz);
      }
    }
    for (std::size_t j = c.firstRay; j < c.endRay; ++j) {
      const RaySource& s = sources.rays[j];
      RayView<V> view;
      viewRay(s, px, py, pz, view);
      inside |= view.nearestSq <= s.insideSq;
      if (c.carries()) {
        V r;
        squareRoot(view.rSq, r);
        addRayTerm(s, view, r, gx, gy, gz);
      }
    }
    if (c.carries()) {
      bxRe += c.ampsRe * gx;
      bxIm += c.ampsIm * gx;
      byRe += c.ampsRe * gy;
      byIm += c.ampsIm * gy;
      bzRe += c.ampsRe * gz;
      bzIm += c.ampsIm * gz;
    }
  }
  store(bxRe, lanes.bxRe + first);
  store(bxIm, lanes.bxIm + first);
  store(byRe, lanes.byRe + first);
  store(byIm, lanes.byIm + first);
  store(bzRe, lanes.bzRe + first);
  store(bzIm, lanes.bzIm + first);
  for (std::size_t k = 0; k < kWidth; ++k) {
    lanes.inside[first + k] = inside[k] != 0;
  }
}

static_assert(kSpaceLanes == 8, "one Octo, two Quads or four Pairs");

__attribute__((target("avx512f"))) void sumOnAvx512(const SpaceSources& sources, const double* x, const double* y,
                                                    const double* z, SpaceLanes& lanes) {
  sumLanesOf<Octo>(sources, x, y, z, lanes, 0);
}

__attribute__((target("avx2"))) void sumOnAvx2(const SpaceSources& sources, const double* x, const double* y,
                                               const double* z, SpaceLanes& lanes) {
  sumLanesOf<Quad>(sources, x, y, z, lanes, 0);
  sumLanesOf<Quad>(sources, x, y, z, lanes, 4);
}

void sumOnSse2(const SpaceSources& sources, const double* x, const double* y, const double* z, SpaceLanes& lanes) {
  for (std::size_t first = 0; first < kSpaceLanes; first += 2) {
    sumLanesOf<Pair>(sources, x, y, z, lanes, first);
  }
}

using LaneSum = void (*)(const SpaceSources&, const double*, const double*, const double*, SpaceLanes&);

LaneSum laneSumIn(LaneWidth width) {
  switch (width) {
    case LaneWidth::Eight:
      return sumOnAvx512;
    case LaneWidth::Four:
      return sumOnAvx2;
    case LaneWidth::Two:
      break;
  }
  return sumOnSse2;
}

// The widest the processor runs, chosen once.
LaneSum laneSumOfThisProcessor() {
  for (const LaneWidth width : {LaneWidth::Eight, LaneWidth::Four}) {
    if (processorRuns(width)) {
      return laneSumIn(width);
    }
  }
  return sumOnSse2;
}

}  // namespace

void sumSpaceLanes(const SpaceSources& sources, const double* x, const double* y, const double* z, SpaceLanes& lanes) {
  static const LaneSum sum = laneSumOfThisProcessor();
  sum(sources, x, y, z, lanes);
}

void sumSpaceLanesIn(LaneWidth width, const SpaceSources& sources, const double* x, const double* y, const double* z,
                     SpaceLanes& lanes) {
  laneSumIn(width)(sources, x, y, z, lanes);
}

}  // namespace quorvel
