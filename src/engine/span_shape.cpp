#include "engine/span_shape.h"

#include <cmath>
#include <cstddef>

namespace quorvel {

namespace {

// The catenary z(u) = zMid + a (cosh((u - L/2 + c) / a) - cosh(c / a)) over
// the plan length L, through both ends with zMid the chord's middle less
// the sag. Its ends give sinh(c/a) = dz / (2 a sinh(L / 2a)), and its dip
// s = a cosh(c/a) (cosh(L / 2a) - 1); the dip falls as a grows, so a is
// found by halving an interval of its logarithm.
struct Catenary {
  double a = 0;
  double c = 0;
};

double dipOf(double a, double planM, double riseM) {
  const double half = planM / (2 * a);
  const double sinhC = riseM / (2 * a * std::sinh(half));
  return a * std::sqrt(1 + sinhC * sinhC) * (std::cosh(half) - 1);
}

Catenary catenaryOf(double planM, double riseM, double sagM) {
  // Between a catenary tighter than any span hangs and one far flatter.
  double low = std::log(planM * 1e-3);
  double high = std::log(planM * 1e9 / sagM + planM);
  for (int i = 0; i < 200 && high - low > 1e-15; ++i) {
    const double middle = (low + high) / 2;
    if (dipOf(std::exp(middle), planM, riseM) > sagM) {
      low = middle;
    } else {
      high = middle;
    }
  }
  const double a = std::exp((low + high) / 2);
  const double sinhC = riseM / (2 * a * std::sinh(planM / (2 * a)));
  return {a, a * std::asinh(sinhC)};
}

double planLength(const SpacePoint& from, const SpacePoint& to) { return std::hypot(to.xM - from.xM, to.yM - from.yM); }

}  // namespace

// Where the curve is, `u` along the plan from the span's start.
double heightAt(const Catenary& curve, double planM, double zMiddle, double u) {
  return zMiddle + curve.a * (std::cosh((u - planM / 2 + curve.c) / curve.a) - std::cosh(curve.c / curve.a));
}

std::vector<SpacePoint> spanPoints(const SpacePoint& from, const SpacePoint& to, double sagM, std::size_t pieces) {
  std::vector<SpacePoint> points(pieces + 1);
  const double planM = planLength(from, to);
  const bool sagged = sagM > 0 && planM > 0;
  const Catenary curve = sagged ? catenaryOf(planM, to.zM - from.zM, sagM) : Catenary{};
  const double zMiddle = (from.zM + to.zM) / 2 - sagM;
  // Along the catenary the length from its start is a (sinh(w(u)) -
  // sinh(w(0))), w(u) = (u - L/2 + c) / a: the pieces are cut equal in it,
  // so that neighbours are alike.
  const double start = sagged ? std::sinh((curve.c - planM / 2) / curve.a) : 0;
  const double end = sagged ? std::sinh((curve.c + planM / 2) / curve.a) : 0;
  for (std::size_t k = 0; k <= pieces; ++k) {
    const double f = static_cast<double>(k) / static_cast<double>(pieces);
    SpacePoint& p = points[k];
    if (!sagged) {
      p = {from.xM + f * (to.xM - from.xM), from.yM + f * (to.yM - from.yM), from.zM + f * (to.zM - from.zM)};
      continue;
    }
    const double u = planM / 2 - curve.c + curve.a * std::asinh(start + f * (end - start));
    const double g = u / planM;
    p = {from.xM + g * (to.xM - from.xM), from.yM + g * (to.yM - from.yM), heightAt(curve, planM, zMiddle, u)};
  }
  points.front() = from;
  points.back() = to;
  return points;
}

double spanTightestRadius(const SpacePoint& from, const SpacePoint& to, double sagM) {
  const double planM = planLength(from, to);
  return sagM > 0 && planM > 0 ? catenaryOf(planM, to.zM - from.zM, sagM).a : 0;
}

double spanLength(const SpacePoint& from, const SpacePoint& to, double sagM) {
  const double chord =
      std::sqrt(std::pow(to.xM - from.xM, 2) + std::pow(to.yM - from.yM, 2) + std::pow(to.zM - from.zM, 2));
  // A parabola's length to its second order: chord + 8 s^2 / (3 chord).
  return chord > 0 ? chord + 8 * sagM * sagM / (3 * chord) : 0;
}

}  // namespace quorvel
