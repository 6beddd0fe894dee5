#include "engine/section_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/section_terms.h"

namespace quorvel {

namespace {

// Doubles at once, at any address: eight in one AVX-512 register, four in
// one AVX2 register, two in one SSE2 register. A vector wider than the
// target's registers makes poor code (spilled to memory at each step), so
// each target takes its own width.
// Multiplications and additions stay apart (no fused multiply-add), as
// everywhere in the engine.
using Octo = double __attribute__((vector_size(8 * sizeof(double)), aligned(8)));
using OctoMask = std::int64_t __attribute__((vector_size(8 * sizeof(double)), aligned(8)));
using Quad = double __attribute__((vector_size(4 * sizeof(double)), aligned(8)));
using QuadMask = std::int64_t __attribute__((vector_size(4 * sizeof(double)), aligned(8)));
using Pair = double __attribute__((vector_size(2 * sizeof(double)), aligned(8)));
using PairMask = std::int64_t __attribute__((vector_size(2 * sizeof(double)), aligned(8)));

// Vectors go by reference, never by value: the registers that carry them
// differ between the targets.
template <typename V>
[[gnu::always_inline]] inline void load(const double* from, V& v) {
  std::memcpy(&v, from, sizeof v);
}

template <typename V>
[[gnu::always_inline]] inline void store(const V& v, double* to) {
  std::memcpy(to, &v, sizeof v);
}

// The square root lane by lane: the library's, correctly rounded, as the
// scalar code takes it.
template <typename V>
[[gnu::always_inline]] inline void squareRoot(const V& v, V& root) {
  for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k) {
    root[k] = std::sqrt(v[k]);
  }
}

// phasorAxes of each lane's (re + i im of x, of y), step by step as it is.
template <typename V>
[[gnu::always_inline]] inline void axesOf(const V& xRe, const V& xIm, const V& yRe, const V& yIm, PhasorAxes* axes) {
  constexpr std::size_t kWidth = sizeof(V) / sizeof(double);
  const V realSq = xRe * xRe + yRe * yRe;
  const V imagSq = xIm * xIm + yIm * yIm;
  const V sumSq = realSq + imagSq;
  const V normDifference = realSq - imagSq;
  const V inner = xRe * xIm + yRe * yIm;
  V spread;
  squareRoot(normDifference * normDifference + 4 * inner * inner, spread);
  V major;
  squareRoot((sumSq + spread) / 2, major);
  const V product = xRe * yIm - xIm * yRe;
  V determinant;
  for (std::size_t k = 0; k < kWidth; ++k) {
    determinant[k] = std::fabs(product[k]);
  }
  const V ratio = determinant / major;
  V resultant;
  squareRoot(sumSq, resultant);
  for (std::size_t k = 0; k < kWidth; ++k) {
    const double minor = major[k] > 0 ? std::min(ratio[k], major[k]) : 0;
    axes[k] = {resultant[k], major[k], minor};
  }
}

// The lanes first..first+width of `lanes`, V holding width doubles and M
// as many masks.
template <typename V, typename M>
[[gnu::always_inline]] inline void sumLanesOf(std::span<const SectionSource> sources, const double* x, const double* y,
                                              SectionLanes& lanes, std::size_t first) {
  constexpr std::size_t kWidth = sizeof(V) / sizeof(double);
  V px;
  V py;
  load(x + first, px);
  load(y + first, py);
  FieldSums<V> sums;
  M inside{};
  for (const SectionSource& s : sources) {
    const V dx = px - s.xM;
    const V dy = s.yM - py;
    const V dxSq = dx * dx;
    const V distSq = dxSq + dy * dy;
    inside |= distSq <= s.insideRadiusSq;
    addCurrentTerm(sums, s, dx, dy, distSq);
    if (s.electric) {
      addChargeTerm(sums, s, py, dx, dxSq, dy, distSq);
    }
  }
  store(sums.bxRe, lanes.bxRe + first);
  store(sums.bxIm, lanes.bxIm + first);
  store(sums.byRe, lanes.byRe + first);
  store(sums.byIm, lanes.byIm + first);
  store(sums.exRe, lanes.exRe + first);
  store(sums.exIm, lanes.exIm + first);
  store(sums.eyRe, lanes.eyRe + first);
  store(sums.eyIm, lanes.eyIm + first);
  axesOf(sums.bxRe, sums.bxIm, sums.byRe, sums.byIm, lanes.magnetic + first);
  axesOf(sums.exRe, sums.exIm, sums.eyRe, sums.eyIm, lanes.electric + first);
  for (std::size_t k = 0; k < kWidth; ++k) {
    lanes.inside[first + k] = inside[k] != 0;
  }
}

static_assert(kSectionLanes == 8, "one Octo, two Quads or four Pairs");

__attribute__((target("avx512f"))) void sumOnAvx512(std::span<const SectionSource> sources, const double* x,
                                                    const double* y, SectionLanes& lanes) {
  sumLanesOf<Octo, OctoMask>(sources, x, y, lanes, 0);
}

__attribute__((target("avx2"))) void sumOnAvx2(std::span<const SectionSource> sources, const double* x, const double* y,
                                               SectionLanes& lanes) {
  sumLanesOf<Quad, QuadMask>(sources, x, y, lanes, 0);
  sumLanesOf<Quad, QuadMask>(sources, x, y, lanes, 4);
}

void sumOnSse2(std::span<const SectionSource> sources, const double* x, const double* y, SectionLanes& lanes) {
  for (std::size_t first = 0; first < kSectionLanes; first += 2) {
    sumLanesOf<Pair, PairMask>(sources, x, y, lanes, first);
  }
}

using LaneSum = void (*)(std::span<const SectionSource>, const double*, const double*, SectionLanes&);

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

bool processorRuns(LaneWidth width) {
  switch (width) {
    case LaneWidth::Eight:
      return __builtin_cpu_supports("avx512f") != 0;
    case LaneWidth::Four:
      return __builtin_cpu_supports("avx2") != 0;
    case LaneWidth::Two:
      break;
  }
  // Every x86-64 processor.
  return true;
}

void sumSectionLanes(std::span<const SectionSource> sources, const double* x, const double* y, SectionLanes& lanes) {
  static const LaneSum sum = laneSumOfThisProcessor();
  sum(sources, x, y, lanes);
}

void sumSectionLanesIn(LaneWidth width, std::span<const SectionSource> sources, const double* x, const double* y,
                       SectionLanes& lanes) {
  laneSumIn(width)(sources, x, y, lanes);
}

}  // namespace quorvel
