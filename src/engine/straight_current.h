#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// The magnetic field of a straight current, finite or going on to
// infinity at one end, in closed form (Biot-Savart), in forms that keep
// their digits near the piece and far from it.
//
// For I amperes from A to B (the vector l = B - A, of length L) the field
// at P is, in milligauss with lengths in metres (mu0 / 4 pi = 1e-7 T m/A,
// and 1 T = 1e7 mG),
//   B = I (l x a) 2 (Ra + Rb) / (Ra Rb ((Ra + Rb)^2 - L^2)),
// a = P - A, b = P - B, Ra = |a|, Rb = |b|: the textbook
// (cos t1 - cos t2) / d with the difference of cosines, which cancels for
// a point far from a short piece, worked out. Its last factor is written
// as 2 (Ra Rb + a.b) where a.b >= 0 (nothing cancels), and as
// 2 |l x a|^2 / (Ra Rb - a.b) where a.b < 0 (a point beside the piece,
// where Ra + Rb is nearly L). An infinite straight current's 2 I / d is the
// limit of a long piece.
//
// Each term is written once for one point (V = double) and for the lanes
// of a vector of doubles, every lane doing a single point's operations in
// their order; the square roots between the two steps are the caller's.

namespace quorvel {

// A finite piece as the sums take it: its first end, the vector to its
// second, L^2, and the square of its radius times L^2 (a point is inside
// it when its distance to the piece is at most the radius).
struct SegmentSource {
  double ax = 0;
  double ay = 0;
  double az = 0;
  double lx = 0;
  double ly = 0;
  double lz = 0;
  double lengthSq = 0;
  double insideTimesLengthSq = 0;
};

// A current that goes on to infinity from its end E along the unit vector
// w; `sign` is +1 when it flows away from E (along w), -1 when it flows in
// from infinity towards E. With e = P - E, p = e.w, R = |e| and
// d^2 = |w x e|^2, its field is sign I (w x e) (1 + p / R) / d^2, written
// as (R + p) / (R d^2) for p >= 0 and as 1 / (R (R - p)) for p < 0 (a point
// behind the end, where 1 + p / R cancels).
struct RaySource {
  double ex = 0;
  double ey = 0;
  double ez = 0;
  double wx = 0;
  double wy = 0;
  double wz = 0;
  double sign = 1;
  double insideSq = 0;
};

// What comparing two V gives: a bool for a double, a vector of masks for
// a vector.
template <typename V>
using MaskOf = decltype(std::declval<V>() < std::declval<V>());

// a where the mask holds, else b, lane by lane by the bits of the masks.
// Vectors go by reference, never by value: the registers that carry them
// differ between the targets.
template <typename V>
[[gnu::always_inline]] inline void choose(const MaskOf<V>& mask, const V& a, const V& b, V& chosen) {
  if constexpr (std::is_same_v<V, double>) {
    chosen = mask ? a : b;
  } else {
    MaskOf<V> aBits;
    MaskOf<V> bBits;
    std::memcpy(&aBits, &a, sizeof a);
    std::memcpy(&bBits, &b, sizeof b);
    const MaskOf<V> bits = (aBits & mask) | (bBits & ~mask);
    std::memcpy(&chosen, &bits, sizeof chosen);
  }
}

// A piece seen from a point: the point's vectors from both ends, the
// cross product l x a, their squares, and its distance to the piece times
// L^2 (to an end beyond it, else to its line).
template <typename V>
struct SegmentView {
  V raSq, rbSq, cSq, dot;
  V cx, cy, cz;
  V nearestTimesLengthSq;
};

template <typename V>
[[gnu::always_inline]] inline void viewSegment(const SegmentSource& s, const V& px, const V& py, const V& pz,
                                               SegmentView<V>& view) {
  const V ax = px - s.ax;
  const V ay = py - s.ay;
  const V az = pz - s.az;
  const V bx = ax - s.lx;
  const V by = ay - s.ly;
  const V bz = az - s.lz;
  view.cx = s.ly * az - s.lz * ay;
  view.cy = s.lz * ax - s.lx * az;
  view.cz = s.lx * ay - s.ly * ax;
  view.raSq = ax * ax + ay * ay + az * az;
  view.rbSq = bx * bx + by * by + bz * bz;
  view.cSq = view.cx * view.cx + view.cy * view.cy + view.cz * view.cz;
  view.dot = ax * bx + ay * by + az * bz;
  const V along = ax * s.lx + ay * s.ly + az * s.lz;
  const V lengthSq = V{} + s.lengthSq;
  V beside;
  choose<V>(along >= lengthSq, view.rbSq * s.lengthSq, view.cSq, beside);
  choose<V>(along <= 0.0, view.raSq * s.lengthSq, beside, view.nearestTimesLengthSq);
}

// The piece's field per ampere added to (gx, gy, gz), with ra and rb the
// square roots of the view's raSq and rbSq.
template <typename V>
[[gnu::always_inline]] inline void addSegmentTerm(const SegmentView<V>& view, const V& ra, const V& rb, V& gx, V& gy,
                                                  V& gz) {
  const V product = ra * rb;
  const V sum = ra + rb;
  const MaskOf<V> outside = view.dot >= 0.0;
  V numerator;
  V denominator;
  choose<V>(outside, sum, sum * (product - view.dot), numerator);
  choose<V>(outside, product * (product + view.dot), product * view.cSq, denominator);
  const V k = numerator / denominator;
  gx += k * view.cx;
  gy += k * view.cy;
  gz += k * view.cz;
}

// A continuation seen from a point: w x e, |e|^2, d^2, e.w, and its
// distance squared to the continuation.
template <typename V>
struct RayView {
  V rSq, dSq, p;
  V cx, cy, cz;
  V nearestSq;
};

template <typename V>
[[gnu::always_inline]] inline void viewRay(const RaySource& s, const V& px, const V& py, const V& pz,
                                           RayView<V>& view) {
  const V ex = px - s.ex;
  const V ey = py - s.ey;
  const V ez = pz - s.ez;
  view.cx = s.wy * ez - s.wz * ey;
  view.cy = s.wz * ex - s.wx * ez;
  view.cz = s.wx * ey - s.wy * ex;
  view.rSq = ex * ex + ey * ey + ez * ez;
  view.dSq = view.cx * view.cx + view.cy * view.cy + view.cz * view.cz;
  view.p = ex * s.wx + ey * s.wy + ez * s.wz;
  choose<V>(view.p <= 0.0, view.rSq, view.dSq, view.nearestSq);
}

// The continuation's field per ampere added, with r the square root of the
// view's rSq.
template <typename V>
[[gnu::always_inline]] inline void addRayTerm(const RaySource& s, const RayView<V>& view, const V& r, V& gx, V& gy,
                                              V& gz) {
  const MaskOf<V> ahead = view.p >= 0.0;
  V numerator;
  V denominator;
  choose<V>(ahead, r + view.p, V{} + 1, numerator);
  choose<V>(ahead, r * view.dSq, r * (r - view.p), denominator);
  const V k = s.sign * (numerator / denominator);
  gx += k * view.cx;
  gy += k * view.cy;
  gz += k * view.cz;
}

}  // namespace quorvel
