#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/space_conductor.h"
#include "engine/space_lanes.h"
#include "engine/straight_current.h"

// The magnetic field of conductors in three dimensions, in double
// precision. Each span is cut into straight pieces (a sagged span's
// catenary into as many as keep the field within `tolerance` of the exact
// curve's at every point at least `nearestM` from a conductor), each piece
// by the closed form of a finite straight current (Biot-Savart), a line's
// continuation beyond its end by that of a semi-infinite one; the phasors
// (RMS, mG) summed over every piece. The ground is transparent to it.
//
// A sagged span is cut at equal lengths along its curve, as many pieces as
// keep each piece's arc within tolerance * nearestM / 2 of its chord (an
// arc of length l with the curve's largest curvature k is within
// k l^2 / 8): the field of the cut differs from the curve's by that of the
// thin loops between them, at most about their width over the distance to
// them. So the count follows from the span's shape alone: a 400 m span
// sagging 10 m is some 450 pieces.
//
// Everything that depends on the conductors alone is worked out once by
// prepare; the prepared set is immutable, and `at` is a const function of
// the point that allocates nothing, so any number of threads may use it.

namespace quorvel {

struct SpacePreparationSettings {
  double tolerance = 1e-4;  // relative to the field there
  double nearestM = 1;      // the nearest distance the tolerance holds at
};

// Why a set of conductors cannot be prepared: `conductor` (and `other` for
// two that run together) index the set, `point` the place on its path (a
// span's problem at the span's first point).
struct SpaceProblem {
  enum class Kind {
    NoConductor,    // the set is empty
    NotFinite,      // a coordinate, sag, current, phase or length is not a finite number
    NegativeValue,  // a sag, voltage or length below zero
    OnePoint,       // a path of fewer than two points
    ZeroSpan,       // two consecutive points of a path at one place
    BelowGround,    // a sagged span that dips below the ground
    RunTogether,    // two conductors run together along a length
    VerticalSag,    // a sagged span whose ends are one above the other
  };
  Kind kind = Kind::NoConductor;
  std::size_t conductor = 0;
  std::size_t other = 0;
  std::size_t point = 0;
};

// The field at a point.
struct SpaceField {
  enum class Status {
    Ok,
    InsideConductor,  // within the radius of `conductor`
    BeyondRange,      // the currents give a field beyond the double range
  };
  Status status = Status::Ok;
  std::size_t conductor = 0;
  // The phasors of the three components (RMS, mG): x and y in plan, z up.
  std::complex<double> bx;
  std::complex<double> by;
  std::complex<double> bz;
  // The resultant, sqrt(|bx|^2 + |by|^2 + |bz|^2), and the RMS semi-axes
  // of the ellipse the field traces over a cycle.
  double resultant = 0;
  double major = 0;
  double minor = 0;
};

// A straight piece of current: from `from` to `to`, twice its current's
// phasor (amps), and which ends go on to infinity. A line's continuation
// beyond its first point is a piece that comes from infinity through
// `from` to `to` (the first point), one beyond its last a piece from
// `from` (the last point) through `to` to infinity; `from` to `to` is then
// as long as the span it continues.
struct SpacePiece {
  SpacePoint from;
  SpacePoint to;
  std::complex<double> twiceAmps;
  bool infiniteBefore = false;
  bool infiniteAfter = false;
  double insideRadiusM = 0;
  std::size_t conductor = 0;
};

class PreparedSpace;
using SpacePreparation = std::variant<PreparedSpace, SpaceProblem>;

class PreparedSpace {
 public:
  // Checks the conductors and cuts them into pieces. A point within a
  // conductor's own radius (a bundle's: its centre to the outer edge of its
  // subconductors) is inside it; for one without a diameter, within
  // `fallbackRadiusM`.
  [[nodiscard]] static SpacePreparation prepare(std::span<const SpaceConductor> conductors, double fallbackRadiusM,
                                                const SpacePreparationSettings& settings = {});

  // The field at a point.
  [[nodiscard]] SpaceField at(const SpacePoint& point) const;

  // The straight pieces, in the order of the conductors and along each.
  [[nodiscard]] std::span<const SpacePiece> pieces() const { return pieces_; }

  // The points' fields into fields[i], each the same to the last bit as
  // `at` gives; the spans have one size.
  void atPoints(std::span<const SpacePoint> points, std::span<SpaceField> fields) const;

  // The number of conductors.
  [[nodiscard]] std::size_t size() const { return conductors_.size(); }

  // The conductors, pieces and continuations as the sums read them.
  [[nodiscard]] SpaceSources sources() const { return {conductors_, segments_, rays_}; }

  // The number of straight pieces of one conductor (its continuations
  // among them).
  [[nodiscard]] std::size_t piecesOf(std::size_t conductor) const { return conductors_[conductor].pieces; }

 private:
  PreparedSpace(std::vector<SpacePiece> pieces, std::vector<SpaceSource> conductors,
                std::vector<SegmentSource> segments, std::vector<RaySource> rays)
      : pieces_(std::move(pieces)),
        conductors_(std::move(conductors)),
        segments_(std::move(segments)),
        rays_(std::move(rays)) {}

  std::vector<SpacePiece> pieces_;
  std::vector<SpaceSource> conductors_;
  std::vector<SegmentSource> segments_;
  std::vector<RaySource> rays_;
};

// Says in a clause what the problem is, naming each conductor through
// `name` (its index to a phrase such as `conductor "A1"`) and a point of
// its path through `point` (the conductor's index and the point's to a
// phrase such as `tower 3`).
[[nodiscard]] std::string describeSpaceProblem(const SpaceProblem& problem,
                                               const std::function<std::string(std::size_t)>& name,
                                               const std::function<std::string(std::size_t, std::size_t)>& point);

}  // namespace quorvel
