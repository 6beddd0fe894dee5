#pragma once

#include "engine/prepared_section.h"

// The terms one conductor adds to a point's two sums, written once for one
// point (V = double) and for the lanes of several (a vector of doubles), so
// that every lane does a single point's operations in their order. The
// vectors are taken by reference: by value they would change the calling
// convention of a function built without the wider registers.

namespace quorvel {

// The running sums of the fields, real and imaginary parts apart.
template <typename V>
struct FieldSums {
  V bxRe{};
  V bxIm{};
  V byRe{};
  V byIm{};
  V exRe{};
  V exIm{};
  V eyRe{};
  V eyIm{};
};

// The current's field turns about it: along (dy, dx) over d^2, with dy
// from the point up to the conductor.
template <typename V>
[[gnu::always_inline]] inline void addCurrentTerm(FieldSums<V>& sums, const SectionSource& s, const V& dx, const V& dy,
                                                  const V& distSq) {
  const V inverse = 1 / distSq;
  const V gx = dy * inverse;
  const V gy = dx * inverse;
  sums.bxRe += s.twiceAmpsRe * gx;
  sums.bxIm += s.twiceAmpsIm * gx;
  sums.byRe += s.twiceAmpsRe * gy;
  sums.byIm += s.twiceAmpsIm * gy;
}

// The charge's field along (dx, dy) / d^2 less its image's; one division
// for both distances.
template <typename V>
[[gnu::always_inline]] inline void addChargeTerm(FieldSums<V>& sums, const SectionSource& s, const V& y, const V& dx,
                                                 const V& dxSq, const V& dy, const V& distSq) {
  const V dyDirect = -dy;
  const V dyImage = y + s.yM;
  const V imageSq = dxSq + dyImage * dyImage;
  const V inverseProduct = 1 / (distSq * imageSq);
  const V inverseDirect = imageSq * inverseProduct;
  const V inverseImage = distSq * inverseProduct;
  const V chargeGx = dx * inverseDirect - dx * inverseImage;
  const V chargeGy = dyDirect * inverseDirect - dyImage * inverseImage;
  sums.exRe += s.chargeKvRe * chargeGx;
  sums.exIm += s.chargeKvIm * chargeGx;
  sums.eyRe += s.chargeKvRe * chargeGy;
  sums.eyIm += s.chargeKvIm * chargeGy;
}

}  // namespace quorvel
