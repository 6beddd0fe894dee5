#include "engine/section_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvel {

namespace {

// kSectionLanes doubles at once, at any address: one AVX-512 register in
// the function cloned for it, two AVX2 or four SSE2 registers elsewhere.
// Multiplications and additions stay apart (no fused multiply-add), as
// everywhere in the engine.
using Lanes = double __attribute__((vector_size(kSectionLanes * sizeof(double)), aligned(8)));
using LaneMask = std::int64_t __attribute__((vector_size(kSectionLanes * sizeof(double)), aligned(8)));

// Vectors go by reference, never by value: the registers that carry them
// differ between the clones.
[[gnu::always_inline]] inline void load(const double* from, Lanes& v) { std::memcpy(&v, from, sizeof v); }

[[gnu::always_inline]] inline void store(const Lanes& v, double* to) { std::memcpy(to, &v, sizeof v); }

// The square root lane by lane: the library's, correctly rounded, as the
// scalar code takes it.
[[gnu::always_inline]] inline void squareRoot(const Lanes& v, Lanes& root) {
  for (std::size_t k = 0; k < kSectionLanes; ++k) {
    root[k] = std::sqrt(v[k]);
  }
}

// phasorAxes of each lane's (re + i im of x, of y), step by step as it is.
[[gnu::always_inline]] inline void axesOf(const Lanes& xRe, const Lanes& xIm, const Lanes& yRe, const Lanes& yIm,
                                          PhasorAxes* axes) {
  const Lanes realSq = xRe * xRe + yRe * yRe;
  const Lanes imagSq = xIm * xIm + yIm * yIm;
  const Lanes sumSq = realSq + imagSq;
  const Lanes normDifference = realSq - imagSq;
  const Lanes inner = xRe * xIm + yRe * yIm;
  Lanes spread;
  squareRoot(normDifference * normDifference + 4 * inner * inner, spread);
  Lanes major;
  squareRoot((sumSq + spread) / 2, major);
  const Lanes product = xRe * yIm - xIm * yRe;
  Lanes determinant;
  for (std::size_t k = 0; k < kSectionLanes; ++k) {
    determinant[k] = std::fabs(product[k]);
  }
  const Lanes ratio = determinant / major;
  Lanes resultant;
  squareRoot(sumSq, resultant);
  for (std::size_t k = 0; k < kSectionLanes; ++k) {
    const double minor = major[k] > 0 ? std::min(ratio[k], major[k]) : 0;
    axes[k] = {resultant[k], major[k], minor};
  }
}

}  // namespace

__attribute__((target_clones("avx512f", "avx2", "default"))) void sumSectionLanes(
    std::span<const SectionSource> sources, const double* x, const double* y, SectionLanes& lanes) {
  Lanes px;
  Lanes py;
  load(x, px);
  load(y, py);
  Lanes bxRe{};
  Lanes bxIm{};
  Lanes byRe{};
  Lanes byIm{};
  Lanes exRe{};
  Lanes exIm{};
  Lanes eyRe{};
  Lanes eyIm{};
  LaneMask inside{};
  for (const SectionSource& s : sources) {
    const Lanes dx = px - s.xM;
    const Lanes dy = s.yM - py;
    const Lanes dxSq = dx * dx;
    const Lanes distSq = dxSq + dy * dy;
    inside |= distSq <= s.insideRadiusSq;
    const Lanes inverse = 1 / distSq;
    const Lanes gx = dy * inverse;
    const Lanes gy = dx * inverse;
    bxRe += s.twiceAmpsRe * gx;
    bxIm += s.twiceAmpsIm * gx;
    byRe += s.twiceAmpsRe * gy;
    byIm += s.twiceAmpsIm * gy;
    if (s.electric) {
      const Lanes dyDirect = -dy;
      const Lanes dyImage = py + s.yM;
      const Lanes imageSq = dxSq + dyImage * dyImage;
      const Lanes inverseProduct = 1 / (distSq * imageSq);
      const Lanes inverseDirect = imageSq * inverseProduct;
      const Lanes inverseImage = distSq * inverseProduct;
      const Lanes chargeGx = dx * inverseDirect - dx * inverseImage;
      const Lanes chargeGy = dyDirect * inverseDirect - dyImage * inverseImage;
      exRe += s.chargeKvRe * chargeGx;
      exIm += s.chargeKvIm * chargeGx;
      eyRe += s.chargeKvRe * chargeGy;
      eyIm += s.chargeKvIm * chargeGy;
    }
  }
  store(bxRe, lanes.bxRe);
  store(bxIm, lanes.bxIm);
  store(byRe, lanes.byRe);
  store(byIm, lanes.byIm);
  store(exRe, lanes.exRe);
  store(exIm, lanes.exIm);
  store(eyRe, lanes.eyRe);
  store(eyIm, lanes.eyIm);
  axesOf(bxRe, bxIm, byRe, byIm, lanes.magnetic);
  axesOf(exRe, exIm, eyRe, eyIm, lanes.electric);
  for (std::size_t k = 0; k < kSectionLanes; ++k) {
    lanes.inside[k] = inside[k] != 0;
  }
}

}  // namespace quorvel
