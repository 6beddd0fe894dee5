#include "engine/prepared_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "engine/catenary.h"
#include "engine/phasor_axes.h"
#include "engine/prepared_section.h"
#include "engine/section_lanes.h"
#include "engine/space_lanes.h"

namespace quorvel {
namespace {

using Complex = std::complex<double>;

struct Vector {
  Complex x, y, z;
};

SpaceConductor wireThrough(std::vector<SpacePoint> path, double amps, double phaseDeg = 0,
                           std::vector<double> sags = {}) {
  SpaceConductor c;
  c.wire.amps = amps;
  c.wire.phaseDeg = phaseDeg;
  c.path = std::move(path);
  c.sagM = std::move(sags);
  return c;
}

PreparedSpace preparedOf(const std::vector<SpaceConductor>& conductors, const SpacePreparationSettings& settings = {}) {
  SpacePreparation prepared = PreparedSpace::prepare(conductors, 0.01, settings);
  if (const auto* problem = std::get_if<SpaceProblem>(&prepared)) {
    ADD_FAILURE() << "refused, kind " << static_cast<int>(problem->kind);
  }
  return std::get<PreparedSpace>(std::move(prepared));
}

Vector fieldAt(const PreparedSpace& space, SpacePoint p) {
  const SpaceField f = space.at(p);
  EXPECT_EQ(f.status, SpaceField::Status::Ok);
  return {f.bx, f.by, f.bz};
}

double size(const Vector& v) { return std::sqrt(std::norm(v.x) + std::norm(v.y) + std::norm(v.z)); }

double distance(const Vector& a, const Vector& b) { return size({a.x - b.x, a.y - b.y, a.z - b.z}); }

// A long straight level span across the section's plane is its
// conductor: its current along -y in plan makes the section's +z (out of
// its x-height plane), the section's vertical field the space's z.
std::vector<SpaceConductor> spansAcross(const std::vector<Conductor>& section, double halfLengthM) {
  std::vector<SpaceConductor> space;
  for (const Conductor& c : section) {
    SpaceConductor s;
    s.wire = c;
    s.path = {{c.xM, halfLengthM, c.yM}, {c.xM, -halfLengthM, c.yM}};
    space.push_back(s);
  }
  return space;
}

Conductor sectionConductor(double x, double height, double amps, double phaseDeg) {
  Conductor c;
  c.xM = x;
  c.yM = height;
  c.amps = amps;
  c.phaseDeg = phaseDeg;
  return c;
}

TEST(PreparedSpace, ALongStraightLevelSpanFarFromItsEndsIsTheSection) {
  const std::vector<std::vector<Conductor>> sections = {
      {sectionConductor(0, 10, 1000, 0)},
      // A three-phase line with two shield wires carrying induced currents.
      {sectionConductor(-8, 20, 1200, 0), sectionConductor(0, 20, 1200, -120), sectionConductor(8, 20, 1200, 120),
       sectionConductor(-5, 28, 40, 170), sectionConductor(5, 28, 35, -160)},
  };
  for (const std::vector<Conductor>& section : sections) {
    const PreparedSection flat = std::get<PreparedSection>(PreparedSection::prepare(section, 0.01));
    const PreparedSpace space = preparedOf(spansAcross(section, 5e6));
    for (const double x : {-60.0, -7.0, 0.0, 3.5, 25.0}) {
      for (const double height : {0.0, 1.0, 15.0, 33.0}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(height));
        const SectionField expected = flat.at(x, height);
        const Vector got = fieldAt(space, {x, 0, height});
        const Vector want{expected.bx, 0, expected.by};
        EXPECT_LE(distance(got, want), 1e-9 * size(want));
      }
    }
  }
}

// A piece from (-L/2, 0, 0) to (L/2, 0, 0) carrying I: at (u, 0, d) its
// field is along -y, I / d (cos t1 - cos t2), the cosines of the angles
// from the piece to the lines to its ends.
struct SegmentCase {
  const char* where;
  double u;
  double d;
};

TEST(PreparedSpace, AFiniteStraightPieceIsItsClosedForm) {
  const double length = 40;
  const double amps = 750;
  const PreparedSpace space = preparedOf({wireThrough({{-length / 2, 0, 0}, {length / 2, 0, 0}}, amps)});
  const std::array<SegmentCase, 6> cases{{
      {"on the bisector near", 0, 2},
      {"on the bisector far", 0, 5e4},
      {"at its end", length / 2, 3},
      {"beyond its end", 3 * length, 0.5},
      {"far beyond its end, near its line", 1e5, 1},
      {"behind its start", -length, 7},
  }};
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.where);
    // cos t1 - cos t2, each cosine (u - end) / distance to the end, worked
    // out by hand: with p, q the distances along the line from the ends
    // and R1, R2 to them, p / R1 - q / R2 = (p^2 R2^2 - q^2 R1^2) /
    // (R1 R2 (p R2 + q R1)), whose numerator is d^2 (p^2 - q^2) = 2 u L d^2;
    // where p and q differ in sign nothing cancels as it stands.
    const double p = c.u + length / 2;
    const double q = c.u - length / 2;
    const double r1 = std::hypot(p, c.d);
    const double r2 = std::hypot(q, c.d);
    const double difference =
        p * q > 0 ? 2 * c.u * length * c.d * c.d / (r1 * r2 * (p * r2 + q * r1)) : p / r1 - q / r2;
    const double expected = -amps / c.d * difference;
    const Vector got = fieldAt(space, {c.u, 0, c.d});
    EXPECT_NEAR(got.y.real(), expected, 1e-12 * std::fabs(expected)) << c.where;
    EXPECT_EQ(got.x, Complex{});
    EXPECT_EQ(got.z, Complex{});
  }
  // On its line beyond its end there is no field.
  const Vector onLine = fieldAt(space, {length, 0, 0});
  EXPECT_EQ(size(onLine), 0);
}

// The Biot-Savart law integrated along a curve (x(u), y(u), z(u)), u from 0
// to 1 with its derivative tangentAt(u), by adaptive Simpson on each
// component: the field per ampere.
template <typename Curve>
struct BiotSavart {
  Curve curve;
  SpacePoint p;

  std::array<double, 3> integrand(double u) const {
    const std::array<double, 3> at = curve(u);
    const std::array<double, 3> t = curve.tangentAt(u);
    const double rx = p.xM - at[0];
    const double ry = p.yM - at[1];
    const double rz = p.zM - at[2];
    const double r = std::sqrt(rx * rx + ry * ry + rz * rz);
    const double r3 = r * r * r;
    return {(t[1] * rz - t[2] * ry) / r3, (t[2] * rx - t[0] * rz) / r3, (t[0] * ry - t[1] * rx) / r3};
  }

  static std::array<double, 3> simpson(double a, double b, const std::array<double, 3>& fa,
                                       const std::array<double, 3>& fm, const std::array<double, 3>& fb) {
    std::array<double, 3> s{};
    for (int i = 0; i < 3; ++i) {
      s[i] = (b - a) / 6 * (fa[i] + 4 * fm[i] + fb[i]);
    }
    return s;
  }

  std::array<double, 3> adaptive(double a, double b, const std::array<double, 3>& fa, const std::array<double, 3>& fm,
                                 const std::array<double, 3>& fb, const std::array<double, 3>& whole, double tolerance,
                                 int depth) const {
    const double m = (a + b) / 2;
    const std::array<double, 3> fl = integrand((a + m) / 2);
    const std::array<double, 3> fr = integrand((m + b) / 2);
    const std::array<double, 3> left = simpson(a, m, fa, fl, fm);
    const std::array<double, 3> right = simpson(m, b, fm, fr, fb);
    double error = 0;
    for (int i = 0; i < 3; ++i) {
      error = std::max(error, std::fabs(left[i] + right[i] - whole[i]));
    }
    if (depth > 30 || error <= 15 * tolerance) {
      std::array<double, 3> s{};
      for (int i = 0; i < 3; ++i) {
        s[i] = left[i] + right[i] + (left[i] + right[i] - whole[i]) / 15;
      }
      return s;
    }
    const std::array<double, 3> l = adaptive(a, m, fa, fl, fm, left, tolerance / 2, depth + 1);
    const std::array<double, 3> r = adaptive(m, b, fm, fr, fb, right, tolerance / 2, depth + 1);
    return {l[0] + r[0], l[1] + r[1], l[2] + r[2]};
  }

  std::array<double, 3> field(double tolerance) const {
    // Started on many pieces, so that no peak falls between the first
    // samples.
    std::array<double, 3> total{};
    const int starts = 400;
    for (int k = 0; k < starts; ++k) {
      const double a = static_cast<double>(k) / starts;
      const double b = static_cast<double>(k + 1) / starts;
      const std::array<double, 3> fa = integrand(a);
      const std::array<double, 3> fm = integrand((a + b) / 2);
      const std::array<double, 3> fb = integrand(b);
      const std::array<double, 3> part = adaptive(a, b, fa, fm, fb, simpson(a, b, fa, fm, fb), tolerance, 0);
      for (int i = 0; i < 3; ++i) {
        total[i] += part[i];
      }
    }
    return total;
  }
};

// A level catenary solved here on its own: z = low + a (cosh(s / a) - 1),
// s from mid-span, with a from sag = a (cosh(H / 2a) - 1) by bisection.
struct LevelCatenary {
  double x0, x1, height, a;

  static LevelCatenary of(double x0, double x1, double height, double sag) {
    const double half = (x1 - x0) / 2;
    double lo = 1e-3;
    double hi = 1e9;
    for (int i = 0; i < 300; ++i) {
      const double mid = std::sqrt(lo * hi);
      (mid * (std::cosh(half / mid) - 1) > sag ? lo : hi) = mid;
    }
    return {x0, x1, height, lo};
  }

  std::array<double, 3> operator()(double u) const {
    const double x = x0 + (x1 - x0) * u;
    const double s = x - (x0 + x1) / 2;
    const double half = (x1 - x0) / 2;
    return {x, 0, height - a * (std::cosh(half / a) - std::cosh(s / a))};
  }

  std::array<double, 3> tangentAt(double u) const {
    const double x = x0 + (x1 - x0) * u;
    const double s = x - (x0 + x1) / 2;
    return {x1 - x0, 0, (x1 - x0) * std::sinh(s / a)};
  }
};

struct PointNear {
  const char* where;
  SpacePoint p;
};

// The field of a 400 m span sagging 12 m, cut as prepare cuts it, at
// points 1 m from the conductor and farther, against the exact curve's.
TEST(PreparedSpace, ASaggedSpanHoldsItsToleranceAgainstTheExactCurve) {
  const double sag = 12;
  const LevelCatenary exact = LevelCatenary::of(0, 400, 30, sag);
  const double amps = 1000;
  const PreparedSpace space = preparedOf({wireThrough({{0, 0, 30}, {400, 0, 30}}, amps, 0, {sag})});
  auto heightAt = [&](double x) { return exact((x - 0) / 400)[2]; };
  const std::array<PointNear, 7> points{{
      {"1 m below the lowest point", {200, 0, 30 - sag - 1}},
      {"1 m beside the lowest point", {200, 1, 30 - sag}},
      {"1 m beside a quarter", {100, -1, heightAt(100)}},
      {"1 m above an eighth", {50, 0, heightAt(50) + 1}},
      {"1 m beside, 1 m in from the end", {1, 1, heightAt(1)}},
      {"at the ground under mid-span", {200, 0, 0}},
      {"at the ground beside", {150, 35, 1}},
  }};
  double worst = 0;
  for (const PointNear& point : points) {
    SCOPED_TRACE(point.where);
    const BiotSavart<LevelCatenary> law{exact, point.p};
    const std::array<double, 3> perAmp = law.field(1e-13);
    const Vector want{amps * perAmp[0], amps * perAmp[1], amps * perAmp[2]};
    const Vector got = fieldAt(space, point.p);
    const double error = distance(got, want) / size(want);
    worst = std::max(worst, error);
    EXPECT_LE(error, 1e-4);
  }
  // The cut is not far finer than the tolerance asks for: its worst error
  // is within a few times of it.
  EXPECT_GE(worst, 1e-4 / 20);
}

// An inclined span's curve as the law above walks it: its height and slope
// from the curve prepare hangs, which the catenary's own tests check.
struct InclinedCurve {
  Catenary curve;
  SpacePoint from;
  double ux, uy;

  std::array<double, 3> operator()(double u) const {
    const SpacePoint p = curve.at(u * curve.horizontalM());
    return {p.xM, p.yM, p.zM};
  }

  std::array<double, 3> tangentAt(double u) const {
    const double h = curve.horizontalM();
    return {ux * h, uy * h, curve.slopeAt(u * h) * h};
  }
};

TEST(PreparedSpace, AnInclinedSaggedSpanHoldsItsToleranceAgainstTheLaw) {
  const SpacePoint from{0, 0, 50};
  const SpacePoint to{300, 400, 22};
  const std::optional<Catenary> curve = Catenary::through(from, to, 16);
  ASSERT_TRUE(curve);
  const InclinedCurve walk{*curve, from, 0.6, 0.8};
  const PreparedSpace space = preparedOf({wireThrough({from, to}, 700, 30, {16})});
  const Complex amps = std::polar(700.0, 30 * std::numbers::pi / 180);
  for (const double share : {0.05, 0.3, 0.62, 0.9}) {
    const SpacePoint on = curve->at(share * curve->horizontalM());
    for (const SpacePoint& p : std::vector<SpacePoint>{
             {on.xM, on.yM, on.zM - 1}, {on.xM + 0.8, on.yM - 0.6, on.zM}, {on.xM - 4, on.yM + 3, 1}}) {
      SCOPED_TRACE(std::to_string(share) + " " + std::to_string(p.zM));
      const std::array<double, 3> perAmp = BiotSavart<InclinedCurve>{walk, p}.field(1e-13);
      const Vector want{amps * perAmp[0], amps * perAmp[1], amps * perAmp[2]};
      EXPECT_LE(distance(fieldAt(space, p), want), 1e-4 * size(want));
    }
  }
}

// A much finer cut gives the same field within the tolerance at points 1 m
// from the conductors of an inclined span.
TEST(PreparedSpace, AFinerCutAgreesWithinTheTolerance) {
  const std::vector<SpaceConductor> line = {wireThrough({{0, 0, 40}, {300, 60, 25}, {650, 60, 25}}, 900, 0, {9, 15}),
                                            wireThrough({{0, 6, 40}, {300, 66, 25}, {650, 66, 25}}, 900, 120, {9, 15})};
  const PreparedSpace cut = preparedOf(line);
  SpacePreparationSettings fine;
  fine.tolerance = 1e-7;
  const PreparedSpace finer = preparedOf(line, fine);
  EXPECT_GT(finer.pieces().size(), 20 * cut.pieces().size());
  const std::optional<Catenary> first = Catenary::through(line[0].path[0], line[0].path[1], 9);
  const std::optional<Catenary> second = Catenary::through(line[0].path[1], line[0].path[2], 15);
  ASSERT_TRUE(first && second);
  std::vector<SpacePoint> points;
  for (const double share : {0.1, 0.3, 0.5, 0.77}) {
    const SpacePoint a = first->at(share * first->horizontalM());
    points.push_back({a.xM, a.yM, a.zM - 1});
    points.push_back({a.xM + 0.2, a.yM - 1, a.zM});
    const SpacePoint b = second->at(share * second->horizontalM());
    points.push_back({b.xM, b.yM, b.zM - 1});
    points.push_back({b.xM, b.yM, 1});
  }
  for (const SpacePoint& p : points) {
    const Vector want = fieldAt(finer, p);
    EXPECT_LE(distance(fieldAt(cut, p), want), 1e-4 * size(want)) << p.xM << " " << p.yM << " " << p.zM;
  }
}

// The cut depends on a span's shape alone: the same span moved, turned or
// walked the other way is cut into as many pieces, a deeper sag into more,
// a straight span into one.
TEST(PreparedSpace, SpansOfOneShapeAreCutAlike) {
  const PreparedSpace space = preparedOf({
      wireThrough({{0, 0, 30}, {400, 0, 30}}, 100, 0, {10}),
      wireThrough({{1000, 500, 30}, {1000 + 240, 500 + 320, 30}}, 100, 0, {10}),
      wireThrough({{400, 20, 30}, {0, 20, 30}}, 100, 0, {10}),
      wireThrough({{0, 40, 30}, {400, 40, 30}}, 100, 0, {20}),
      wireThrough({{0, 60, 30}, {400, 60, 30}}, 100),
  });
  EXPECT_GT(space.piecesOf(0), 100U);
  EXPECT_EQ(space.piecesOf(1), space.piecesOf(0));
  EXPECT_EQ(space.piecesOf(2), space.piecesOf(0));
  EXPECT_GT(space.piecesOf(3), space.piecesOf(0));
  EXPECT_EQ(space.piecesOf(4), 1U);
  std::size_t total = 0;
  for (std::size_t k = 0; k < space.size(); ++k) {
    total += space.piecesOf(k);
  }
  EXPECT_EQ(space.pieces().size(), total);
}

// The same path walked backwards carries its current the other way.
TEST(PreparedSpace, ReversingAPathNegatesItsPhasors) {
  const SpaceConductor forward = wireThrough({{0, 0, 30}, {350, 20, 32}, {700, 0, 25}}, 800, 35, {11, 9});
  SpaceConductor backward = forward;
  std::reverse(backward.path.begin(), backward.path.end());
  std::reverse(backward.sagM.begin(), backward.sagM.end());
  const PreparedSpace there = preparedOf({forward});
  const PreparedSpace back = preparedOf({backward});
  for (const SpacePoint& p : std::vector<SpacePoint>{{175, 0, 1}, {350, -30, 10}, {600, 5, 12}, {-100, 0, 30}}) {
    const Vector a = fieldAt(there, p);
    const Vector b = fieldAt(back, p);
    EXPECT_LE(distance(a, {-b.x, -b.y, -b.z}), 1e-10 * size(a));
    EXPECT_GT(size(a), 0);
  }
}

// A straight span continued beyond both ends is the infinite wire, near
// it and far from it, beside its ends and beyond them.
TEST(PreparedSpace, AContinuedSpanIsTheInfiniteWire) {
  SpaceConductor c = wireThrough({{10, -50, 20}, {10, 150, 20}}, 600, -40);
  c.continuesBefore = true;
  c.continuesAfter = true;
  const PreparedSpace space = preparedOf({c});
  EXPECT_EQ(space.pieces().size(), 3U);
  EXPECT_EQ(space.piecesOf(0), 3U);
  const Complex amps = std::polar(600.0, -40 * std::numbers::pi / 180);
  for (const SpacePoint& p : std::vector<SpacePoint>{
           {10, 0, 19}, {13, -50, 24}, {-200, 150, 0}, {10.5, 1e4, 20}, {11, -3e5, 20}, {1e5, 60, -3e4}}) {
    SCOPED_TRACE(std::to_string(p.xM) + " " + std::to_string(p.yM) + " " + std::to_string(p.zM));
    // Current along +y: 2 I / d along y x r, r from the wire to the point.
    const double rx = p.xM - 10;
    const double rz = p.zM - 20;
    const double dSq = rx * rx + rz * rz;
    const Vector want{2.0 * amps * rz / dSq, 0, -2.0 * amps * rx / dSq};
    EXPECT_LE(distance(fieldAt(space, p), want), 1e-12 * size(want));
  }
}

// The curve of an inclined span: through both ends, dipping the sag below
// the chord at the horizontal mid-point, lowest where its slope is level,
// and a catenary: z'' = sqrt(1 + z'^2) / a.
TEST(Catenary, AnInclinedSpanDipsItsSagAtMidSpan) {
  const SpacePoint from{0, 0, 45};
  const SpacePoint to{240, 180, 20};
  const double sag = 14;
  const std::optional<Catenary> curve = Catenary::through(from, to, sag);
  ASSERT_TRUE(curve);
  const double horizontal = 300;
  EXPECT_DOUBLE_EQ(curve->horizontalM(), horizontal);
  EXPECT_NEAR(curve->heightAt(0), 45, 1e-9);
  EXPECT_NEAR(curve->heightAt(horizontal), 20, 1e-9);
  EXPECT_NEAR((45 + 20) / 2.0 - curve->heightAt(horizontal / 2), sag, 1e-9);
  const SpacePoint mid = curve->at(horizontal / 2);
  EXPECT_NEAR(mid.xM, 120, 1e-9);
  EXPECT_NEAR(mid.yM, 90, 1e-9);
  double lowest = 1e9;
  double lowestU = 0;
  for (int i = 0; i <= 300000; ++i) {
    const double u = horizontal * i / 300000;
    if (curve->heightAt(u) < lowest) {
      lowest = curve->heightAt(u);
      lowestU = u;
    }
  }
  EXPECT_NEAR(curve->lowestM(), lowest, 1e-6);
  EXPECT_GT(lowestU, horizontal / 2);  // the low end pulls the vertex its way
  const double h = 1e-2;
  for (const double u : {30.0, 150.0, 260.0}) {
    const double slope = (curve->heightAt(u + h) - curve->heightAt(u - h)) / (2 * h);
    EXPECT_NEAR(curve->slopeAt(u), slope, 1e-6);
    const double bend = (curve->heightAt(u + h) - 2 * curve->heightAt(u) + curve->heightAt(u - h)) / (h * h);
    EXPECT_NEAR(bend, std::sqrt(1 + slope * slope) / curve->parameterM(), 1e-5 / curve->parameterM());
  }
}

// A level span's lowest point is at mid-span, its height there the ends'
// less the sag; a tiny sag is a nearly straight but exact curve.
TEST(Catenary, ALevelSpanIsLowestAtMidSpan) {
  for (const double sag : {1e-9, 0.01, 8.0, 150.0}) {
    const std::optional<Catenary> curve = Catenary::through({0, 0, 200}, {0, -400, 200}, sag);
    ASSERT_TRUE(curve);
    EXPECT_NEAR(curve->lowestM(), 200 - sag, 1e-12 * 200 + 1e-9 * sag);
    EXPECT_NEAR(curve->heightAt(100), 200 - sag * 0.75, std::max(1e-9, 0.3 * sag));
    EXPECT_LE(curve->heightAt(100), 200 - sag * 0.75 + 1e-12);
  }
}

struct ProblemCase {
  const char* name;
  std::vector<SpaceConductor> conductors;
  SpaceProblem::Kind kind;
  std::size_t conductor;
  std::size_t point;
};

TEST(PreparedSpace, RefusesEachProblemByItsKind) {
  using Kind = SpaceProblem::Kind;
  const auto good = [] { return wireThrough({{0, 0, 20}, {100, 0, 20}}, 100); };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  SpaceConductor notFiniteAmps = good();
  notFiniteAmps.wire.amps = std::numeric_limits<double>::infinity();
  SpaceConductor negativeKv = good();
  negativeKv.wire.kvLineToLine = -1;
  const std::vector<ProblemCase> cases = {
      {"empty", {}, Kind::NoConductor, 0, 0},
      {"a point not a number", {good(), wireThrough({{0, 5, 20}, {50, 5, nan}}, 10)}, Kind::NotFinite, 1, 1},
      {"a current not finite", {notFiniteAmps}, Kind::NotFinite, 0, 0},
      {"a sag not a number", {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10, 0, {nan})}, Kind::NotFinite, 0, 0},
      {"a negative sag",
       {wireThrough({{0, 0, 20}, {100, 0, 20}, {200, 0, 20}}, 10, 0, {1, -1})},
       Kind::NegativeValue,
       0,
       1},
      {"a negative voltage", {negativeKv}, Kind::NegativeValue, 0, 0},
      {"one point", {good(), wireThrough({{0, 0, 20}}, 10)}, Kind::OnePoint, 1, 0},
      {"two points at one place", {wireThrough({{0, 0, 20}, {50, 0, 20}, {50, 0, 20}}, 10)}, Kind::ZeroSpan, 0, 2},
      {"a sag below the ground",
       {wireThrough({{0, 0, 20}, {100, 0, 20}, {400, 0, 20}}, 10, 0, {5, 21})},
       Kind::BelowGround,
       0,
       1},
      {"a sag on a riser", {wireThrough({{0, 0, 2}, {0, 0, 20}}, 10, 0, {1})}, Kind::VerticalSag, 0, 0},
      {"two straight wires along one length",
       {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10), wireThrough({{60, 0, 20}, {200, 0, 20}}, 10)},
       Kind::RunTogether,
       1,
       0},
      {"two sagged spans on one curve, reversed",
       {wireThrough({{0, 0, 20}, {100, 0, 25}}, 10, 0, {3}), wireThrough({{100, 0, 25}, {0, 0, 20}}, 10, 0, {3})},
       Kind::RunTogether,
       1,
       0},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SpacePreparation prepared = PreparedSpace::prepare(c.conductors, 0.01);
    const auto* problem = std::get_if<SpaceProblem>(&prepared);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, c.kind);
    EXPECT_EQ(problem->conductor, c.conductor);
    EXPECT_EQ(problem->point, c.point);
    const std::string text = describeSpaceProblem(
        *problem, [](std::size_t i) { return "conductor " + std::to_string(i + 1); },
        [](std::size_t, std::size_t p) { return "point " + std::to_string(p + 1); });
    EXPECT_FALSE(text.empty());
  }
}

// Paths that meet or cross at a point, or one that ends where another
// begins, are taken; so are two sagged spans between the same towers with
// different sags.
TEST(PreparedSpace, TakesPathsThatMeetAtAPoint) {
  const std::vector<std::vector<SpaceConductor>> sets = {
      {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10), wireThrough({{100, 0, 20}, {200, 0, 20}}, 10)},
      {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10), wireThrough({{50, -50, 20}, {50, 50, 20}}, 10)},
      {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10), wireThrough({{100, 0, 20}, {100, 0, 0}}, 10)},
      {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10, 0, {2}), wireThrough({{0, 0, 20}, {100, 0, 20}}, 10, 0, {3})},
      {wireThrough({{0, 0, 20}, {100, 0, 20}}, 10), wireThrough({{0, 0, 20}, {100, 0, 20}}, 10, 0, {3})},
  };
  for (const std::vector<SpaceConductor>& set : sets) {
    const SpacePreparation prepared = PreparedSpace::prepare(set, 0.01);
    EXPECT_TRUE(std::holds_alternative<PreparedSpace>(prepared));
  }
}

// A point within a piece's radius is inside its conductor; one as near to
// the piece's line beyond its end is not.
TEST(PreparedSpace, APointWithinAPiecesRadiusIsInsideIt) {
  SpaceConductor thick = wireThrough({{0, 0, 20}, {100, 0, 20}}, 100);
  thick.wire.diameterM = 0.04;
  const PreparedSpace space = preparedOf({wireThrough({{0, 5, 20}, {100, 5, 20}}, 50), thick});
  const SpaceField inside = space.at({50, 0.015, 20});
  EXPECT_EQ(inside.status, SpaceField::Status::InsideConductor);
  EXPECT_EQ(inside.conductor, 1U);
  EXPECT_EQ(space.at({100.015, 0, 20}).status, SpaceField::Status::InsideConductor);
  EXPECT_EQ(space.at({100.03, 0, 20}).status, SpaceField::Status::Ok);
  EXPECT_EQ(space.at({50, 0.03, 20}).status, SpaceField::Status::Ok);
  // The fallback radius for one without a diameter.
  EXPECT_EQ(space.at({30, 5, 20.009}).status, SpaceField::Status::InsideConductor);
  EXPECT_EQ(space.at({30, 5, 20.011}).status, SpaceField::Status::Ok);
  EXPECT_EQ(space.at({1e200, 0, 0}).status, SpaceField::Status::BeyondRange);
}

// Points near and far, one inside a conductor, one beyond the range, and
// a line with continuations and a conductor without current.
PreparedSpace laneLine() {
  SpaceConductor continued = wireThrough({{0, 8, 30}, {400, 8, 30}}, 1000, 120);
  continued.continuesBefore = true;
  continued.continuesAfter = true;
  return preparedOf({wireThrough({{0, 0, 30}, {400, 0, 30}, {800, 0, 28}}, 1000, 0, {10, 9}), continued,
                     wireThrough({{0, 4, 40}, {400, 4, 40}}, 0, 0, {7})});
}

std::vector<SpacePoint> lanePoints() {
  std::vector<SpacePoint> points;
  for (int i = 0; i < 37; ++i) {
    points.push_back({23.0 * i - 50, 6 - 0.5 * i, 1.0 + i});
  }
  points[5] = {200, 8.001, 30};           // inside the continued conductor
  points[12] = {1e200, 0, 0};             // beyond the range
  points[20] = {-3e4, 8.5, 30};           // beside a continuation
  points[21] = {200, 4, 40 - 7 + 0.005};  // inside the one without current
  return points;
}

void expectSameFields(const SpaceField& got, const SpaceField& want) {
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.conductor, want.conductor);
  EXPECT_EQ(got.bx, want.bx);
  EXPECT_EQ(got.by, want.by);
  EXPECT_EQ(got.bz, want.bz);
  EXPECT_EQ(got.resultant, want.resultant);
  EXPECT_EQ(got.major, want.major);
  EXPECT_EQ(got.minor, want.minor);
}

TEST(PreparedSpace, ManyPointsAtOnceAreEachPointsFieldToTheLastBit) {
  const PreparedSpace space = laneLine();
  const std::vector<SpacePoint> points = lanePoints();
  std::vector<SpaceField> fields(points.size());
  space.atPoints(points, fields);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    expectSameFields(fields[i], space.at(points[i]));
  }
  EXPECT_EQ(fields[5].status, SpaceField::Status::InsideConductor);
  EXPECT_EQ(fields[5].conductor, 1U);
  EXPECT_EQ(fields[21].status, SpaceField::Status::InsideConductor);
  EXPECT_EQ(fields[21].conductor, 2U);
  EXPECT_EQ(fields[12].status, SpaceField::Status::BeyondRange);
}

// Every vector width the processor runs sums each lane as `at` does.
TEST(PreparedSpace, EveryLaneWidthSumsAsOnePointDoes) {
  const PreparedSpace space = laneLine();
  const std::vector<SpacePoint> points = lanePoints();
  for (const LaneWidth width : {LaneWidth::Eight, LaneWidth::Four, LaneWidth::Two}) {
    if (!processorRuns(width)) {
      continue;
    }
    for (std::size_t first = 0; first + kSpaceLanes <= points.size(); first += kSpaceLanes) {
      double x[kSpaceLanes], y[kSpaceLanes], z[kSpaceLanes];
      for (std::size_t k = 0; k < kSpaceLanes; ++k) {
        x[k] = points[first + k].xM;
        y[k] = points[first + k].yM;
        z[k] = points[first + k].zM;
      }
      SpaceLanes lanes;
      sumSpaceLanesIn(width, space.sources(), x, y, z, lanes);
      for (std::size_t k = 0; k < kSpaceLanes; ++k) {
        const SpaceField one = space.at(points[first + k]);
        EXPECT_EQ(lanes.inside[k], one.status == SpaceField::Status::InsideConductor);
        if (one.status == SpaceField::Status::Ok) {
          EXPECT_EQ(lanes.bxRe[k], one.bx.real());
          EXPECT_EQ(lanes.byIm[k], one.by.imag());
          EXPECT_EQ(lanes.bzRe[k], one.bz.real());
          EXPECT_EQ(lanes.bzIm[k], one.bz.imag());
        }
      }
    }
  }
}

struct AxesCase {
  const char* name;
  Vector field;
  double major;
  double minor;
};

TEST(PhasorAxes, ThreeComponentsGiveTheEllipsesSemiAxes) {
  const double s = std::sqrt(0.5);
  const std::array<AxesCase, 3> cases{{
      {"a circle in a tilted plane", {{1, 0}, {0, s}, {0, s}}, 1, 1},
      {"a line", {{1, 0.5}, {2, 1}, {3, 1.5}}, std::sqrt(14 * 1.25), 0},
      {"an ellipse across z", {{0, 0}, {0, 0.5}, {2, 0}}, 2, 0.5},
  }};
  for (const AxesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PhasorAxes axes = phasorAxes(c.field.x, c.field.y, c.field.z);
    EXPECT_NEAR(axes.major, c.major, 1e-15 * c.major);
    EXPECT_NEAR(axes.minor, c.minor, 1e-15);
    EXPECT_NEAR(axes.resultant, size(c.field), 1e-15 * size(c.field));
  }
}

}  // namespace
}  // namespace quorvel
