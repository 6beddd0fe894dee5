#pragma once

#include <cmath>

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

// The field per ampere of a piece at (px, py, pz) added to (gx, gy, gz);
// true (and nothing added) when the point is inside the piece.
[[gnu::always_inline]] inline bool addSegmentField(const SegmentSource& s, double px, double py, double pz, double& gx,
                                                   double& gy, double& gz) {
  const double ax = px - s.ax;
  const double ay = py - s.ay;
  const double az = pz - s.az;
  const double bx = ax - s.lx;
  const double by = ay - s.ly;
  const double bz = az - s.lz;
  const double cx = s.ly * az - s.lz * ay;
  const double cy = s.lz * ax - s.lx * az;
  const double cz = s.lx * ay - s.ly * ax;
  const double raSq = ax * ax + ay * ay + az * az;
  const double rbSq = bx * bx + by * by + bz * bz;
  const double cSq = cx * cx + cy * cy + cz * cz;
  const double along = ax * s.lx + ay * s.ly + az * s.lz;
  // The distance to the piece, times L^2: to an end beyond it, else to the
  // line.
  const double nearestTimesLengthSq =
      along <= 0 ? raSq * s.lengthSq : (along >= s.lengthSq ? rbSq * s.lengthSq : cSq);
  if (nearestTimesLengthSq <= s.insideTimesLengthSq) {
    return true;
  }
  const double ra = std::sqrt(raSq);
  const double rb = std::sqrt(rbSq);
  const double product = ra * rb;
  const double dot = ax * bx + ay * by + az * bz;
  const double sum = ra + rb;
  const double k = dot >= 0 ? sum / (product * (product + dot)) : sum * (product - dot) / (product * cSq);
  gx += k * cx;
  gy += k * cy;
  gz += k * cz;
  return false;
}

// The same for a current going on to infinity.
[[gnu::always_inline]] inline bool addRayField(const RaySource& s, double px, double py, double pz, double& gx,
                                               double& gy, double& gz) {
  const double ex = px - s.ex;
  const double ey = py - s.ey;
  const double ez = pz - s.ez;
  const double cx = s.wy * ez - s.wz * ey;
  const double cy = s.wz * ex - s.wx * ez;
  const double cz = s.wx * ey - s.wy * ex;
  const double rSq = ex * ex + ey * ey + ez * ez;
  const double dSq = cx * cx + cy * cy + cz * cz;
  const double p = ex * s.wx + ey * s.wy + ez * s.wz;
  if ((p <= 0 ? rSq : dSq) <= s.insideSq) {
    return true;
  }
  const double r = std::sqrt(rSq);
  const double k = s.sign * (p >= 0 ? (r + p) / (r * dSq) : 1 / (r * (r - p)));
  gx += k * cx;
  gy += k * cy;
  gz += k * cz;
  return false;
}

}  // namespace quorvel
