#include "engine/prepared_space.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "engine/catenary.h"
#include "engine/phasor_axes.h"
#include "engine/prepared_section.h"
#include "engine/space_lanes.h"
#include "engine/straight_current.h"

namespace quorvel {

namespace {

using Kind = SpaceProblem::Kind;

// The cut keeps each piece within tolerance * nearestM / kMargin of the
// curve. The field of a polyline differs from the curve's by that of the
// small loops between each piece and its arc; at a distance D from them it
// is at most about (largest gap / D) of the field there, whether D is
// small beside the pieces (the wire locally displaced) or large (the loops'
// moments averaged along the line). The margin covers the factor of that
// estimate.
constexpr double kMargin = 2;

// The most pieces one span is cut into, whatever its curve asks for.
constexpr double kMostPiecesPerSpan = 1e6;

bool finitePoint(const SpacePoint& p) { return std::isfinite(p.xM) && std::isfinite(p.yM) && std::isfinite(p.zM); }

bool finiteWire(const Conductor& c) {
  return std::isfinite(c.amps) && std::isfinite(c.phaseDeg) && std::isfinite(currentAngleDeg(c)) &&
         std::isfinite(c.kvLineToLine) && std::isfinite(c.diameterM) && std::isfinite(c.bundleDiameterM);
}

std::size_t spansOf(const SpaceConductor& c) { return c.path.empty() ? 0 : c.path.size() - 1; }

double sagOf(const SpaceConductor& c, std::size_t span) { return span < c.sagM.size() ? c.sagM[span] : 0; }

bool samePlace(const SpacePoint& a, const SpacePoint& b) { return a.xM == b.xM && a.yM == b.yM && a.zM == b.zM; }

// One span of a conductor: its ends, its curve when it sags, and the box
// that holds it.
struct Span {
  SpacePoint from;
  SpacePoint to;
  std::optional<Catenary> curve;
  std::size_t conductor = 0;
  SpacePoint low;
  SpacePoint high;
  std::size_t pieces = 1;
};

Span spanOf(const SpacePoint& from, const SpacePoint& to, std::optional<Catenary> curve, std::size_t conductor) {
  Span s{from, to, curve, conductor, {}, {}, 1};
  s.low = {std::min(from.xM, to.xM), std::min(from.yM, to.yM), std::min(from.zM, to.zM)};
  s.high = {std::max(from.xM, to.xM), std::max(from.yM, to.yM), std::max(from.zM, to.zM)};
  if (curve) {
    s.low.zM = std::min(s.low.zM, curve->lowestM());
  }
  return s;
}

// The problems of one conductor on its own; its spans, each with its
// curve, when it has none.
std::optional<SpaceProblem> problemOf(const SpaceConductor& c, std::size_t index, std::vector<Span>& spans) {
  const std::size_t count = spansOf(c);
  if (!finiteWire(c.wire)) {
    return SpaceProblem{Kind::NotFinite, index, 0, 0};
  }
  for (std::size_t i = 0; i < c.path.size(); ++i) {
    if (!finitePoint(c.path[i])) {
      return SpaceProblem{Kind::NotFinite, index, 0, i};
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(sagOf(c, i))) {
      return SpaceProblem{Kind::NotFinite, index, 0, i};
    }
  }
  if (c.wire.kvLineToLine < 0 || c.wire.diameterM < 0 || c.wire.bundleDiameterM < 0) {
    return SpaceProblem{Kind::NegativeValue, index, 0, 0};
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (sagOf(c, i) < 0) {
      return SpaceProblem{Kind::NegativeValue, index, 0, i};
    }
  }
  if (c.path.size() < 2) {
    return SpaceProblem{Kind::OnePoint, index, 0, 0};
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (samePlace(c.path[i], c.path[i + 1])) {
      return SpaceProblem{Kind::ZeroSpan, index, 0, i + 1};
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const SpacePoint& from = c.path[i];
    const SpacePoint& to = c.path[i + 1];
    std::optional<Catenary> curve;
    if (sagOf(c, i) > 0) {
      if (from.xM == to.xM && from.yM == to.yM) {
        return SpaceProblem{Kind::VerticalSag, index, 0, i};
      }
      curve = Catenary::through(from, to, sagOf(c, i));
      if (!curve) {
        return SpaceProblem{Kind::NotFinite, index, 0, i};
      }
      if (curve->lowestM() < 0) {
        return SpaceProblem{Kind::BelowGround, index, 0, i};
      }
    }
    spans.push_back(spanOf(from, to, curve, index));
  }
  return std::nullopt;
}

double largestMagnitude(const Span& a, const Span& b) {
  double largest = 0;
  for (const SpacePoint* p : {&a.from, &a.to, &b.from, &b.to}) {
    largest = std::max({largest, std::fabs(p->xM), std::fabs(p->yM), std::fabs(p->zM)});
  }
  return largest;
}

bool boxesMeet(const Span& a, const Span& b, double slack) {
  return a.low.xM <= b.high.xM + slack && b.low.xM <= a.high.xM + slack && a.low.yM <= b.high.yM + slack &&
         b.low.yM <= a.high.yM + slack && a.low.zM <= b.high.zM + slack && b.low.zM <= a.high.zM + slack;
}

// Whether two straight spans lie on one line and share more than a point.
bool straightTogether(const Span& a, const Span& b, double slack) {
  const double dx = a.to.xM - a.from.xM;
  const double dy = a.to.yM - a.from.yM;
  const double dz = a.to.zM - a.from.zM;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  double along[2];
  int k = 0;
  for (const SpacePoint* p : {&b.from, &b.to}) {
    const double px = p->xM - a.from.xM;
    const double py = p->yM - a.from.yM;
    const double pz = p->zM - a.from.zM;
    const double cx = dy * pz - dz * py;
    const double cy = dz * px - dx * pz;
    const double cz = dx * py - dy * px;
    if (std::sqrt(cx * cx + cy * cy + cz * cz) / length > slack) {
      return false;
    }
    along[k++] = (px * dx + py * dy + pz * dz) / length;
  }
  const double overlap = std::min(std::max(along[0], along[1]), length) - std::max(std::min(along[0], along[1]), 0.0);
  return overlap > slack;
}

// Whether two sagged spans hang in one vertical plane on one curve along a
// length: their plans on one line, overlapping, and their heights the same
// at points within the overlap (two catenaries that agree there are one).
bool saggedTogether(const Span& a, const Span& b, double slack) {
  const double horizontal = a.curve->horizontalM();
  const double ux = (a.to.xM - a.from.xM) / horizontal;
  const double uy = (a.to.yM - a.from.yM) / horizontal;
  double along[2];
  int k = 0;
  for (const SpacePoint* p : {&b.from, &b.to}) {
    const double px = p->xM - a.from.xM;
    const double py = p->yM - a.from.yM;
    if (std::fabs(ux * py - uy * px) > slack) {
      return false;
    }
    along[k++] = px * ux + py * uy;
  }
  const double first = std::max(std::min(along[0], along[1]), 0.0);
  const double last = std::min(std::max(along[0], along[1]), horizontal);
  if (!(last - first > slack)) {
    return false;
  }
  const double bHorizontal = b.curve->horizontalM();
  const double vx = (b.to.xM - b.from.xM) / bHorizontal;
  const double vy = (b.to.yM - b.from.yM) / bHorizontal;
  for (const double share : {0.25, 0.5, 0.75}) {
    const double u = first + (last - first) * share;
    const double px = a.from.xM + ux * u - b.from.xM;
    const double py = a.from.yM + uy * u - b.from.yM;
    if (std::fabs(a.curve->heightAt(u) - b.curve->heightAt(px * vx + py * vy)) > slack) {
      return false;
    }
  }
  return true;
}

// Whether two spans run together along a length; a straight span and a
// sagged one share two points at most.
bool runTogether(const Span& a, const Span& b) {
  const double slack = 1e-9 * (1 + largestMagnitude(a, b));
  if (a.curve.has_value() != b.curve.has_value() || !boxesMeet(a, b, slack)) {
    return false;
  }
  return a.curve ? saggedTogether(a, b, slack) : straightTogether(a, b, slack);
}

std::optional<SpaceProblem> runningTogether(const std::vector<Span>& spans) {
  for (std::size_t j = 1; j < spans.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (spans[i].conductor != spans[j].conductor && runTogether(spans[i], spans[j])) {
        return SpaceProblem{Kind::RunTogether, spans[j].conductor, spans[i].conductor, 0};
      }
    }
  }
  return std::nullopt;
}

// The number of pieces a sagged span is cut into: each piece's arc of
// length l stays within kappa l^2 / 8 of its chord, kappa the curve's
// largest curvature.
std::size_t piecesOfCurve(const Catenary& curve, const SpacePreparationSettings& settings) {
  const double gap = settings.tolerance * settings.nearestM / kMargin;
  const double wanted = std::ceil(curve.arcLengthM() * std::sqrt(curve.largestCurvature() / (8 * gap)));
  // A tolerance or distance of 0 (or not a number) asks for the most.
  if (!(wanted <= kMostPiecesPerSpan)) {
    return static_cast<std::size_t>(kMostPiecesPerSpan);
  }
  return static_cast<std::size_t>(std::max(wanted, 1.0));
}

// The points a span is cut at, its two ends among them.
void cutSpan(const Span& span, std::vector<SpacePoint>& nodes) {
  nodes.clear();
  nodes.push_back(span.from);
  if (span.curve) {
    const std::size_t count = span.pieces;
    const double arc = span.curve->arcLengthM();
    for (std::size_t j = 1; j < count; ++j) {
      const double s = arc * static_cast<double>(j) / static_cast<double>(count);
      nodes.push_back(span.curve->at(span.curve->horizontalAtArc(s)));
    }
  }
  nodes.push_back(span.to);
}

SpacePoint minus(const SpacePoint& a, const SpacePoint& b) { return {a.xM - b.xM, a.yM - b.yM, a.zM - b.zM}; }

SpacePoint plus(const SpacePoint& a, const SpacePoint& b) { return {a.xM + b.xM, a.yM + b.yM, a.zM + b.zM}; }

SegmentSource segmentOf(const SpacePoint& from, const SpacePoint& to, double insideRadiusM) {
  const SpacePoint l = minus(to, from);
  const double lengthSq = l.xM * l.xM + l.yM * l.yM + l.zM * l.zM;
  return {from.xM, from.yM, from.zM, l.xM, l.yM, l.zM, lengthSq, insideRadiusM * insideRadiusM * lengthSq};
}

// A continuation from `end` along `direction` (away from the line), whose
// current flows away from the end or towards it.
RaySource rayOf(const SpacePoint& end, const SpacePoint& direction, bool flowsAway, double insideRadiusM) {
  const double length =
      std::sqrt(direction.xM * direction.xM + direction.yM * direction.yM + direction.zM * direction.zM);
  return {end.xM,
          end.yM,
          end.zM,
          direction.xM / length,
          direction.yM / length,
          direction.zM / length,
          flowsAway ? 1.0 : -1.0,
          insideRadiusM * insideRadiusM};
}

// The field of the summed phasors; beyond the range when its resultant is
// not finite.
SpaceField fieldOf(std::complex<double> bx, std::complex<double> by, std::complex<double> bz) {
  SpaceField field;
  field.bx = bx;
  field.by = by;
  field.bz = bz;
  const PhasorAxes axes = phasorAxes(bx, by, bz);
  field.resultant = axes.resultant;
  field.major = axes.major;
  field.minor = axes.minor;
  if (!std::isfinite(axes.resultant)) {
    field.status = SpaceField::Status::BeyondRange;
  }
  return field;
}

SpaceField insideOf(std::size_t conductor) {
  SpaceField field;
  field.status = SpaceField::Status::InsideConductor;
  field.conductor = conductor;
  return field;
}

}  // namespace

SpacePreparation PreparedSpace::prepare(std::span<const SpaceConductor> conductors, double fallbackRadiusM,
                                        const SpacePreparationSettings& settings) {
  if (conductors.empty()) {
    return SpaceProblem{Kind::NoConductor, 0, 0, 0};
  }
  std::vector<Span> spans;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    if (const std::optional<SpaceProblem> problem = problemOf(conductors[i], i, spans)) {
      return *problem;
    }
  }
  if (const std::optional<SpaceProblem> problem = runningTogether(spans)) {
    return *problem;
  }

  // Every vector made at its size at once: a large set is held once, never
  // twice while a vector grows.
  std::size_t segmentCount = 0;
  for (Span& span : spans) {
    span.pieces = span.curve ? piecesOfCurve(*span.curve, settings) : 1;
    segmentCount += span.pieces;
  }
  std::size_t rayCount = 0;
  for (const SpaceConductor& c : conductors) {
    rayCount += (c.continuesBefore ? 1 : 0) + (c.continuesAfter ? 1 : 0);
  }
  std::vector<SpacePiece> pieces;
  std::vector<SpaceSource> sources;
  std::vector<SegmentSource> segments;
  std::vector<RaySource> rays;
  pieces.reserve(segmentCount + rayCount);
  segments.reserve(segmentCount);
  rays.reserve(rayCount);
  sources.reserve(conductors.size());
  std::vector<SpacePoint> nodes;
  std::size_t nextSpan = 0;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const SpaceConductor& c = conductors[i];
    const double outer = outerRadius(c.wire);
    const double inside = outer > 0 ? outer : fallbackRadiusM;
    // A negative current is the phasor turned half a cycle: it flows the
    // other way.
    const std::complex<double> amps = std::polar(1.0, currentAngleDeg(c.wire) * (std::numbers::pi / 180)) * c.wire.amps;
    SpaceSource source{amps.real(), amps.imag(), segments.size(), 0, rays.size(), 0, 0};
    const std::size_t firstPiece = pieces.size();
    auto addPiece = [&](const SpacePoint& from, const SpacePoint& to, bool before, bool after) {
      pieces.push_back({from, to, 2.0 * amps, before, after, inside, i});
    };
    const SpacePoint& first = c.path.front();
    const SpacePoint& last = c.path.back();
    if (c.continuesBefore) {
      const SpacePoint chord = minus(c.path[1], first);
      addPiece(minus(first, chord), first, true, false);
      rays.push_back(rayOf(first, {-chord.xM, -chord.yM, -chord.zM}, false, inside));
    }
    for (std::size_t s = 0; s + 1 < c.path.size(); ++s) {
      cutSpan(spans[nextSpan++], nodes);
      for (std::size_t n = 0; n + 1 < nodes.size(); ++n) {
        addPiece(nodes[n], nodes[n + 1], false, false);
        segments.push_back(segmentOf(nodes[n], nodes[n + 1], inside));
      }
    }
    if (c.continuesAfter) {
      const SpacePoint chord = minus(last, c.path[c.path.size() - 2]);
      addPiece(last, plus(last, chord), false, true);
      rays.push_back(rayOf(last, chord, true, inside));
    }
    source.endSegment = segments.size();
    source.endRay = rays.size();
    source.pieces = pieces.size() - firstPiece;
    sources.push_back(source);
  }
  return PreparedSpace(std::move(pieces), std::move(sources), std::move(segments), std::move(rays));
}

SpaceField PreparedSpace::at(const SpacePoint& point) const {
  const double x = point.xM;
  const double y = point.yM;
  const double z = point.zM;
  // A point so far out that its distances squared pass the double range has
  // a field beyond the range too, however small it would be.
  if (!std::isfinite(x * x + y * y + z * z)) {
    SpaceField field;
    field.status = SpaceField::Status::BeyondRange;
    return field;
  }
  double bxRe = 0, bxIm = 0, byRe = 0, byIm = 0, bzRe = 0, bzIm = 0;
  for (std::size_t k = 0; k < conductors_.size(); ++k) {
    const SpaceSource& c = conductors_[k];
    // The field per ampere of the conductor's pieces, then its current.
    double gx = 0, gy = 0, gz = 0;
    for (std::size_t j = c.firstSegment; j < c.endSegment; ++j) {
      const SegmentSource& s = segments_[j];
      SegmentView<double> view;
      viewSegment(s, x, y, z, view);
      if (view.nearestTimesLengthSq <= s.insideTimesLengthSq) {
        return insideOf(k);
      }
      if (c.carries()) {
        addSegmentTerm(view, std::sqrt(view.raSq), std::sqrt(view.rbSq), gx, gy, gz);
      }
    }
    for (std::size_t j = c.firstRay; j < c.endRay; ++j) {
      const RaySource& s = rays_[j];
      RayView<double> view;
      viewRay(s, x, y, z, view);
      if (view.nearestSq <= s.insideSq) {
        return insideOf(k);
      }
      if (c.carries()) {
        addRayTerm(s, view, std::sqrt(view.rSq), gx, gy, gz);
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
  return fieldOf({bxRe, bxIm}, {byRe, byIm}, {bzRe, bzIm});
}

void PreparedSpace::atPoints(std::span<const SpacePoint> points, std::span<SpaceField> fields) const {
  const std::size_t count = fields.size();
  std::size_t first = 0;
  SpaceLanes lanes;
  double x[kSpaceLanes];
  double y[kSpaceLanes];
  double z[kSpaceLanes];
  for (; first + kSpaceLanes <= count; first += kSpaceLanes) {
    for (std::size_t k = 0; k < kSpaceLanes; ++k) {
      x[k] = points[first + k].xM;
      y[k] = points[first + k].yM;
      z[k] = points[first + k].zM;
    }
    sumSpaceLanes(sources(), x, y, z, lanes);
    for (std::size_t k = 0; k < kSpaceLanes; ++k) {
      const std::size_t i = first + k;
      // `at` itself answers a point inside a conductor or beyond the range.
      const bool lanesAnswer = std::isfinite(x[k] * x[k] + y[k] * y[k] + z[k] * z[k]) && !lanes.inside[k];
      fields[i] = lanesAnswer ? fieldOf({lanes.bxRe[k], lanes.bxIm[k]}, {lanes.byRe[k], lanes.byIm[k]},
                                        {lanes.bzRe[k], lanes.bzIm[k]})
                              : at(points[i]);
    }
  }
  for (; first < count; ++first) {
    fields[first] = at(points[first]);
  }
}

std::string describeSpaceProblem(const SpaceProblem& problem, const std::function<std::string(std::size_t)>& name,
                                 const std::function<std::string(std::size_t, std::size_t)>& point) {
  const std::string one = name(problem.conductor);
  const std::string where = point(problem.conductor, problem.point);
  switch (problem.kind) {
    case Kind::NoConductor:
      return "no conductor";
    case Kind::NotFinite:
      return one + " has a value that is not a finite number at " + where;
    case Kind::NegativeValue:
      return one + " has a sag, voltage or length below zero at " + where;
    case Kind::OnePoint:
      return one + " has fewer than two points: a conductor runs from one point to another";
    case Kind::ZeroSpan:
      return one + " has two consecutive points at one place, at " + where;
    case Kind::BelowGround:
      return one + " sags below the ground in its span from " + where;
    case Kind::RunTogether:
      return one + " runs together with " + name(problem.other) + " along a length";
    case Kind::VerticalSag:
      return one + " has a sag in its span from " + where + ", whose ends are one above the other";
  }
  return {};
}

}  // namespace quorvel
