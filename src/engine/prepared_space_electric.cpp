#include "engine/prepared_space_electric.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/charged_segment.h"
#include "engine/electric_field.h"
#include "engine/electric_geometry.h"
#include "engine/space_charge_solve.h"
#include "engine/span_shape.h"
#include "engine/surface_gradient.h"

namespace quorvel {

namespace {

constexpr double kFourPiEpsilon0 = 4 * std::numbers::pi * kVacuumPermittivity;
constexpr double kVoltsPerKv = 1000;

struct Vector {
  double x = 0;
  double y = 0;
  double z = 0;
};

Vector between(const SpacePoint& a, const SpacePoint& b) { return {b.xM - a.xM, b.yM - a.yM, b.zM - a.zM}; }

double lengthOf(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The conductor as the two-dimensional rules see it: its bundle and
// voltage, at a height.
ElectricConductor crossSectionOf(const Conductor& c, int slot, double xM, double heightM) {
  return ElectricConductor{slot,           xM,          heightM,         c.phaseDeg,
                           c.kvLineToLine, c.diameterM, c.subconductors, c.bundleDiameterM};
}

std::complex<double> voltsOf(const Conductor& c) {
  return std::polar(c.kvLineToLine * kVoltsPerKv / std::numbers::sqrt3, c.phaseDeg * std::numbers::pi / 180);
}

bool allFinite(const SpaceConductor& c) {
  const auto finitePoint = [](const SpacePoint& p) {
    return std::isfinite(p.xM) && std::isfinite(p.yM) && std::isfinite(p.zM);
  };
  return std::all_of(c.path.begin(), c.path.end(), finitePoint) &&
         std::all_of(c.sagM.begin(), c.sagM.end(), [](double s) { return std::isfinite(s); }) &&
         std::isfinite(c.wire.phaseDeg) && std::isfinite(c.wire.kvLineToLine);
}

// A straight piece of length l on a curve of radius a stands l^2 / (12 a)
// off it on average, which moves the field at a distance d by that over d:
// the pieces are kept short enough for half the tolerance at the nearest
// distance.
double longestPiece(const SpaceElectricSettings& settings, double radiusM) {
  if (!(radiusM > 0)) {
    return settings.longestPieceM;
  }
  return std::min(settings.longestPieceM, std::sqrt(12 * radiusM * settings.tolerance / 2 * settings.nearestM));
}

// The charge of a conductor that ends in the air crowds towards its end:
// the piece at the end is cut into 2^halvings, the next into half as many,
// and so on, each along its chord, none shorter than `shortestM` (the
// conductor's radius, below which a line charge no longer stands for it).
std::vector<SpacePoint> gradedTowardsStart(const std::vector<SpacePoint>& points, int halvings, double shortestM) {
  std::vector<SpacePoint> graded;
  graded.reserve(points.size() + (std::size_t{2} << halvings));
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const SpacePoint& a = points[k];
    const SpacePoint& b = points[k + 1];
    int cuts = static_cast<int>(k) < halvings ? 1 << (halvings - static_cast<int>(k)) : 1;
    const double length = lengthOf(between(a, b));
    while (cuts > 1 && length / cuts < shortestM) {
      cuts /= 2;
    }
    for (int m = 0; m < cuts; ++m) {
      // Finer towards the end: the fractions 0, 1/cuts, ... of the chord.
      const double f = static_cast<double>(m) / cuts;
      graded.push_back({a.xM + f * (b.xM - a.xM), a.yM + f * (b.yM - a.yM), a.zM + f * (b.zM - a.zM)});
    }
  }
  graded.push_back(points.back());
  return graded;
}

// A conductor's end that goes on to infinity.
struct ContinuedEnd {
  std::size_t conductor = 0;  // in the set given
  SpacePoint end;
  Vector direction;  // unit, away from the conductor
};

}  // namespace

// Builds a prepared set step by step: the pieces, the continuations with
// their two-dimensional charges, the right-hand sides, the solve.
struct SpaceElectricAssembly {
  std::span<const SpaceConductor> conductors;
  SpaceElectricSettings settings;
  std::vector<ChargePiece> finite;
  std::vector<std::complex<double>> pieceVolts;
  std::vector<ContinuedEnd> ends;
  std::vector<std::complex<double>> endCharges;
  std::vector<ConductorRadii> radii;  // per conductor given; unused for those not taking part

  std::optional<SpaceElectricProblem> cut() {
    radii.resize(conductors.size());
    for (std::size_t c = 0; c < conductors.size(); ++c) {
      const SpaceConductor& sc = conductors[c];
      if (!allFinite(sc)) {
        return SpaceElectricProblem{SpaceElectricProblem::Kind::NotFinite, c};
      }
      std::vector<SpacePoint> points;
      for (std::size_t s = 0; s + 1 < sc.path.size(); ++s) {
        const double sag = s < sc.sagM.size() ? sc.sagM[s] : 0;
        const SpanShape shape(sc.path[s], sc.path[s + 1], sag);
        const auto count = static_cast<std::size_t>(
            std::max(1.0, std::ceil(shape.length() / longestPiece(settings, shape.tightestRadius()))));
        std::vector<SpacePoint> span = shape.points(count);
        points.insert(points.end(), span.begin() + (points.empty() ? 0 : 1), span.end());
      }
      double lowest = points.empty() ? 0 : points.front().zM;
      for (const SpacePoint& p : points) {
        lowest = std::min(lowest, p.zM);
      }
      Conductor asPlaced = sc.wire;
      asPlaced.yM = lowest;
      if (points.size() < 2 || !takesPartInElectricField(asPlaced)) {
        continue;
      }
      if (!(sc.wire.diameterM > 0)) {
        return SpaceElectricProblem{SpaceElectricProblem::Kind::NoDiameter, c};
      }
      const std::optional<ConductorRadii> r = radiiOf(crossSectionOf(sc.wire, 0, 0, lowest));
      if (!r) {
        return SpaceElectricProblem{SpaceElectricProblem::Kind::BadBundle, c};
      }
      if (lowest <= r->outerM) {
        return SpaceElectricProblem{SpaceElectricProblem::Kind::ReachesGround, c};
      }
      radii[c] = *r;
      if (!sc.continuesBefore) {
        points = gradedTowardsStart(points, settings.endHalvings, r->equivalentM);
      }
      if (!sc.continuesAfter) {
        std::reverse(points.begin(), points.end());
        points = gradedTowardsStart(points, settings.endHalvings, r->equivalentM);
        std::reverse(points.begin(), points.end());
      }
      addPieces(c, points);
      addEnds(c);
    }
    return std::nullopt;
  }

  void addPieces(std::size_t c, const std::vector<SpacePoint>& points) {
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      const Vector d = between(points[k], points[k + 1]);
      const double length = lengthOf(d);
      if (!(length > 0)) {
        continue;
      }
      ChargePiece piece;
      piece.startX = points[k].xM;
      piece.startY = points[k].yM;
      piece.startZ = points[k].zM;
      piece.ux = d.x / length;
      piece.uy = d.y / length;
      piece.uz = d.z / length;
      piece.lengthM = length;
      piece.middleX = points[k].xM + d.x / 2;
      piece.middleY = points[k].yM + d.y / 2;
      piece.middleZ = points[k].zM + d.z / 2;
      piece.radiusSq = radii[c].equivalentM * radii[c].equivalentM;
      piece.conductor = c;
      finite.push_back(piece);
      pieceVolts.push_back(voltsOf(conductors[c].wire));
    }
  }

  void addEnds(std::size_t c) {
    const SpaceConductor& sc = conductors[c];
    const std::size_t last = sc.path.size() - 1;
    const auto away = [](const SpacePoint& inner, const SpacePoint& end) {
      const Vector d = between(inner, end);
      const double length = lengthOf(d);
      return Vector{d.x / length, d.y / length, d.z / length};
    };
    if (sc.continuesBefore) {
      ends.push_back({c, sc.path[0], away(sc.path[1], sc.path[0])});
    }
    if (sc.continuesAfter) {
      ends.push_back({c, sc.path[last], away(sc.path[last - 1], sc.path[last])});
    }
  }

  // The charge per meter of each continued end: the two-dimensional
  // section of every end going on in its direction, across that direction.
  std::optional<SpaceElectricProblem> solveEnds() {
    endCharges.assign(ends.size(), {});
    std::vector<bool> done(ends.size(), false);
    for (std::size_t e = 0; e < ends.size(); ++e) {
      if (done[e]) {
        continue;
      }
      const Vector& u = ends[e].direction;
      const double plan = std::hypot(u.x, u.y);
      // Across the direction in plan (any horizontal for a vertical one).
      const Vector across = plan > 0 ? Vector{-u.y / plan, u.x / plan, 0} : Vector{1, 0, 0};
      std::vector<std::size_t> group;
      std::vector<ElectricConductor> section;
      for (std::size_t f = e; f < ends.size(); ++f) {
        const Vector& v = ends[f].direction;
        if (!done[f] && u.x * v.x + u.y * v.y + u.z * v.z > 1 - 1e-9) {
          done[f] = true;
          const SpacePoint& p = ends[f].end;
          group.push_back(f);
          section.push_back(crossSectionOf(conductors[ends[f].conductor].wire, static_cast<int>(group.size()),
                                           p.xM * across.x + p.yM * across.y, p.zM));
        }
      }
      ElectricPreparation solved = PreparedElectricPole::prepare(section, ChargeSolver::Cholesky);
      const auto* pole = std::get_if<PreparedElectricPole>(&solved);
      if (pole == nullptr) {
        return SpaceElectricProblem{SpaceElectricProblem::Kind::Singular, ends[e].conductor};
      }
      for (const LineCharge& q : pole->charges()) {
        endCharges[group[static_cast<std::size_t>(q.slot - 1)]] = q.coulombsPerM;
      }
    }
    return std::nullopt;
  }

  // The potential, less its image's, of a continued end's unit charge per
  // meter at the middle of a piece.
  [[nodiscard]] double endPotential(const ContinuedEnd& end, const ChargePiece& at) const {
    const double dx = at.middleX - end.end.xM;
    const double dy = at.middleY - end.end.yM;
    const double dz = at.middleZ - end.end.zM;
    const Vector& u = end.direction;
    const double t = dx * u.x + dy * u.y + dz * u.z;
    double rho2 = std::max(0.0, dx * dx + dy * dy + dz * dz - t * t);
    if (at.conductor == end.conductor || rho2 < at.radiusSq) {
      const double r = radii[end.conductor].equivalentM;
      rho2 += r * r;
    }
    const double iz = at.middleZ + end.end.zM;
    const double imageT = dx * u.x + dy * u.y - iz * u.z;
    const double imageRho2 = std::max(0.0, dx * dx + dy * dy + iz * iz - imageT * imageT);
    return semiInfinitePotentialLessImage(t, rho2, imageT, imageRho2);
  }

  // What takes a continued end's potential at the middle of a piece of its
  // own conductor to Galerkin's mean over the piece, as the pieces'
  // coefficients are taken (semiInfiniteCorrection).
  [[nodiscard]] double endCorrection(const ContinuedEnd& end, const ChargePiece& at) const {
    const Vector& u = end.direction;
    const double t =
        (at.middleX - end.end.xM) * u.x + (at.middleY - end.end.yM) * u.y + (at.middleZ - end.end.zM) * u.z;
    return semiInfiniteCorrection(-t - at.lengthM / 2, at.lengthM, radii[end.conductor].equivalentM);
  }

  // Each piece's length times (4 pi eps0 times its voltage, less the
  // potential the continued ends give it): the real parts, then the
  // imaginary.
  [[nodiscard]] std::vector<double> rightHandSides() const {
    const std::size_t n = finite.size();
    std::vector<double> rhs(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      std::complex<double> b = kFourPiEpsilon0 * pieceVolts[i];
      for (std::size_t e = 0; e < ends.size(); ++e) {
        b -= endCharges[e] * endPotential(ends[e], finite[i]);
      }
      b *= finite[i].lengthM;
      for (std::size_t e = 0; e < ends.size(); ++e) {
        if (ends[e].conductor == finite[i].conductor) {
          b -= endCharges[e] * endCorrection(ends[e], finite[i]);
        }
      }
      rhs[i] = b.real();
      rhs[n + i] = b.imag();
    }
    return rhs;
  }
};

namespace {

// The ellipse of a field whose components are the phasors ex, ey, ez: with u
// and v their real and imaginary parts, the semi-axes' squares sum to
// |u|^2 + |v|^2 and multiply to |u x v|^2.
void setAxes(SpaceElectricField& f) {
  const double uu = std::norm(f.ex.real()) + std::norm(f.ey.real()) + std::norm(f.ez.real());
  const double vv = std::norm(f.ex.imag()) + std::norm(f.ey.imag()) + std::norm(f.ez.imag());
  const double uv = f.ex.real() * f.ex.imag() + f.ey.real() * f.ey.imag() + f.ez.real() * f.ez.imag();
  const double sum = uu + vv;
  const double difference = std::hypot(uu - vv, 2 * uv);
  const double cx = f.ey.real() * f.ez.imag() - f.ez.real() * f.ey.imag();
  const double cy = f.ez.real() * f.ex.imag() - f.ex.real() * f.ez.imag();
  const double cz = f.ex.real() * f.ey.imag() - f.ey.real() * f.ex.imag();
  f.resultant = std::sqrt(sum);
  f.major = std::sqrt((sum + difference) / 2);
  f.minor = f.major > 0 ? std::sqrt(cx * cx + cy * cy + cz * cz) / f.major : 0;
}

double pieceLength(const SpaceChargePiece& p) { return lengthOf(between(p.from, p.to)); }

SpacePoint middleOf(const SpaceChargePiece& p) {
  return {(p.from.xM + p.to.xM) / 2, (p.from.yM + p.to.yM) / 2, (p.from.zM + p.to.zM) / 2};
}

// Each conductor's highest surface gradient: from its charge per meter
// averaged over as many neighbouring pieces as make up `averageM` (or its
// longest piece, if longer), so that the pieces cut finer towards an end
// in the air (where a line charge crowds into the tip a real conductor's
// fittings do not have) count together, and the value does not depend on
// how finely the end is cut.
std::vector<SpaceGradient> highestGradients(const SpaceChargePiece* pieces, std::size_t n,
                                            std::span<const SpaceConductor> conductors, double averageM) {
  std::vector<SpaceGradient> gradients;
  for (std::size_t begin = 0; begin < n;) {
    const std::size_t c = pieces[begin].conductor;
    std::size_t end = begin;
    double longest = averageM;
    while (end < n && pieces[end].conductor == c) {
      longest = std::max(longest, pieceLength(pieces[end]));
      ++end;
    }
    double best = -1;
    std::size_t at = begin;
    std::complex<double> bestCharge;
    for (std::size_t i = begin; i < end; ++i) {
      std::size_t lo = i;
      std::size_t hi = i + 1;
      double length = pieceLength(pieces[i]);
      std::complex<double> sum = pieces[i].coulombsPerM * length;
      while (length < 0.999 * longest && (lo > begin || hi < end)) {
        const std::size_t next =
            hi < end && (lo == begin || pieceLength(pieces[hi]) <= pieceLength(pieces[lo - 1])) ? hi++ : --lo;
        const double l = pieceLength(pieces[next]);
        sum += pieces[next].coulombsPerM * l;
        length += l;
      }
      const std::complex<double> mean = sum / length;
      if (std::abs(mean) > best) {
        best = std::abs(mean);
        at = i;
        bestCharge = mean;
      }
    }
    const Conductor& w = conductors[c].wire;
    const SurfaceGradient g = surfaceGradient(bestCharge, w.diameterM, w.subconductors, w.bundleDiameterM);
    gradients.push_back({c, g.averageKvCm, g.maxKvCm, middleOf(pieces[at])});
    begin = end;
  }
  return gradients;
}

}  // namespace

SpaceElectricPreparation PreparedSpaceElectric::prepare(std::span<const SpaceConductor> conductors,
                                                        const SpaceElectricSettings& settings) {
  SpaceElectricAssembly assembly{conductors, settings, {}, {}, {}, {}, {}};
  if (auto problem = assembly.cut()) {
    return *problem;
  }
  if (auto problem = assembly.solveEnds()) {
    return *problem;
  }
  const std::size_t n = assembly.finite.size();
  std::vector<double> q = assembly.rightHandSides();
  PreparedSpaceElectric prepared;
  prepared.solved_ = n;
  prepared.iterative_ = n > settings.denseMostPieces;
  if (n > 0) {
    const bool solved = prepared.iterative_
                            ? solveChargesIteratively(assembly.finite, q, IterativeSettings{settings.threads})
                            : solveChargesDense(assembly.finite, q);
    if (!solved) {
      return SpaceElectricProblem{SpaceElectricProblem::Kind::Singular, 0};
    }
  }
  const auto addSource = [&prepared](const SpacePoint& from, const SpacePoint& to, double length, Vector u,
                                     std::complex<double> charge, std::size_t conductor, double outerM) {
    const std::complex<double> kv = charge / (kFourPiEpsilon0 * kVoltsPerKv);
    prepared.sources_.push_back(
        {from.xM, from.yM, from.zM, u.x, u.y, u.z, length, kv.real(), kv.imag(), outerM * outerM, conductor});
    prepared.pieces_.push_back({from, to, charge, conductor, length == 0});
  };
  for (std::size_t i = 0; i < n; ++i) {
    const ChargePiece& p = assembly.finite[i];
    const SpacePoint from{p.startX, p.startY, p.startZ};
    const SpacePoint to{p.startX + p.ux * p.lengthM, p.startY + p.uy * p.lengthM, p.startZ + p.uz * p.lengthM};
    const std::complex<double> charge{q[i], q[n + i]};
    addSource(from, to, p.lengthM, {p.ux, p.uy, p.uz}, charge, p.conductor, assembly.radii[p.conductor].outerM);
  }
  prepared.gradients_ = highestGradients(prepared.pieces_.data(), n, conductors, settings.gradientLengthM);
  for (std::size_t e = 0; e < assembly.ends.size(); ++e) {
    const ContinuedEnd& end = assembly.ends[e];
    const SpacePoint through{end.end.xM + end.direction.x, end.end.yM + end.direction.y, end.end.zM + end.direction.z};
    addSource(end.end, through, 0, end.direction, assembly.endCharges[e], end.conductor,
              assembly.radii[end.conductor].outerM);
  }
  return prepared;
}

SpaceElectricField PreparedSpaceElectric::at(const SpacePoint& point) const {
  SpaceElectricField field;
  if (point.zM < 0) {
    field.status = SpaceElectricField::Status::BelowGround;
    return field;
  }
  double exRe = 0;
  double exIm = 0;
  double eyRe = 0;
  double eyIm = 0;
  double ezRe = 0;
  double ezIm = 0;
  for (const Source& s : sources_) {
    const double dx = point.xM - s.x;
    const double dy = point.yM - s.y;
    const double dz = point.zM - s.z;
    const double t = dx * s.ux + dy * s.uy + dz * s.uz;
    const double wx = dx - t * s.ux;
    const double wy = dy - t * s.uy;
    const double wz = dz - t * s.uz;
    const double rho2 = wx * wx + wy * wy + wz * wz;
    const bool finite = s.lengthM > 0;
    const double beyond = t < 0 ? -t : finite && t > s.lengthM ? t - s.lengthM : 0;
    if (rho2 + beyond * beyond < s.insideRadiusSq) {
      field.status = SpaceElectricField::Status::InsideConductor;
      field.conductor = s.conductor;
      return field;
    }
    // The image: its start mirrored, its axis's z turned.
    const double iz = point.zM + s.z;
    const double it = dx * s.ux + dy * s.uy - iz * s.uz;
    const double iwx = dx - it * s.ux;
    const double iwy = dy - it * s.uy;
    const double iwz = iz + it * s.uz;
    const double irho2 = iwx * iwx + iwy * iwy + iwz * iwz;
    const SegmentFieldTerms direct = finite ? segmentField(t, rho2, s.lengthM) : semiInfiniteField(t, rho2);
    const SegmentFieldTerms image = finite ? segmentField(it, irho2, s.lengthM) : semiInfiniteField(it, irho2);
    const double gx = wx * direct.across + s.ux * direct.along - iwx * image.across - s.ux * image.along;
    const double gy = wy * direct.across + s.uy * direct.along - iwy * image.across - s.uy * image.along;
    const double gz = wz * direct.across + s.uz * direct.along - iwz * image.across + s.uz * image.along;
    exRe += s.kvRe * gx;
    exIm += s.kvIm * gx;
    eyRe += s.kvRe * gy;
    eyIm += s.kvIm * gy;
    ezRe += s.kvRe * gz;
    ezIm += s.kvIm * gz;
  }
  field.ex = {exRe, exIm};
  field.ey = {eyRe, eyIm};
  field.ez = {ezRe, ezIm};
  setAxes(field);
  return field;
}

std::complex<double> PreparedSpaceElectric::potentialKv(const SpacePoint& point) const {
  std::complex<double> sum;
  for (const Source& s : sources_) {
    const double dx = point.xM - s.x;
    const double dy = point.yM - s.y;
    const double dz = point.zM - s.z;
    const double t = dx * s.ux + dy * s.uy + dz * s.uz;
    const double rho2 = std::max(0.0, dx * dx + dy * dy + dz * dz - t * t);
    const double iz = point.zM + s.z;
    const double it = dx * s.ux + dy * s.uy - iz * s.uz;
    const double irho2 = std::max(0.0, dx * dx + dy * dy + iz * iz - it * it);
    const double coefficient = s.lengthM > 0
                                   ? segmentPotential(t, rho2, s.lengthM) - segmentPotential(it, irho2, s.lengthM)
                                   : semiInfinitePotentialLessImage(t, rho2, it, irho2);
    sum += std::complex<double>(s.kvRe, s.kvIm) * coefficient;
  }
  return sum;
}

}  // namespace quorvel
