#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "engine/space_conductor.h"

// The power-frequency electric field of conductors in three dimensions
// above a perfectly conducting flat ground, in double precision.
//
// Each conductor that takes part (takesPartInElectricField) is cut into
// straight pieces, each a uniform complex line charge with its image below
// the ground. The charges are those for which the average potential over
// each piece is its conductor's voltage (kV / sqrt 3 at its phase angle, 0
// for a grounded wire): Galerkin's method with one constant per piece, the
// average taken at the piece's middle, and exactly between pieces of one
// conductor (whose own potentials vary fastest over each other), so that
// the potential coefficients form a real symmetric matrix. A piece's
// potential on its own conductor is taken at the conductor's surface (its
// radius, a bundle's equivalent radius, added in quadrature to the
// distance from the axis), as a section's own coefficient is; on the
// others', at their axes.
//
// Up to `denseMostPieces` the system is solved dense and direct
// (Cholesky); beyond it by conjugate gradients, preconditioned by the
// dense inverse of blocks of neighbouring pieces, without the matrix:
// each product is summed afresh on `threads` threads, far pieces (beyond
// twenty piece lengths) by the segment's multipole series to its second
// order. A conductor that goes on beyond an end (continuesBefore /
// continuesAfter) goes on as a semi-infinite straight charge carrying the
// charge per meter of the two-dimensional conductor it becomes, from the
// two-dimensional solve of every conductor going on beside it there.
//
// The prepared set is immutable and `at` is a const function of the point
// that allocates nothing.

namespace quorvel {

struct SpaceElectricSettings {
  // The longest piece; on a sagged span shorter where it bends, so that the
  // field at points at least `nearestM` from every conductor stays within
  // `tolerance` of the converged one (the engine's tests refine the pieces
  // to show so), near an end in the air too, where the pieces are graded.
  double longestPieceM = 1;
  double tolerance = 1e-4;
  double nearestM = 1;
  // At an end in the air (one that does not go on) the pieces are finer:
  // the end's cut into 2^endHalvings, the next into half as many, ...
  int endHalvings = 8;
  // The length of conductor a surface gradient is averaged over.
  double gradientLengthM = 1;
  // The most pieces solved dense: its matrix takes 8 n^2 bytes (800 MB at
  // 10,000).
  std::size_t denseMostPieces = 10000;
  // Threads for the iterative solve's products.
  unsigned threads = 1;
};

struct SpaceElectricProblem {
  enum class Kind {
    NotFinite,      // a coordinate, sag, phase or voltage is not a finite number
    NoDiameter,     // a conductor taking part has no diameter above zero
    BadBundle,      // no subconductor, or a bundle whose subconductors touch
    ReachesGround,  // a conductor taking part comes within its radius of the ground
    Singular,       // the charges have no single solution (or the iteration did not settle)
  };
  Kind kind = Kind::NotFinite;
  std::size_t conductor = 0;
};

// The field at a point, RMS, kV/m: the phasors of its three components
// (x and y in plan, z up), the resultant sqrt(|Ex|^2 + |Ey|^2 + |Ez|^2) and
// the RMS semi-axes of the ellipse it traces over a cycle.
struct SpaceElectricField {
  enum class Status {
    Ok,
    BelowGround,      // the ground screens it: no field
    InsideConductor,  // within the radius of `conductor`
  };
  Status status = Status::Ok;
  std::size_t conductor = 0;
  std::complex<double> ex;
  std::complex<double> ey;
  std::complex<double> ez;
  double resultant = 0;
  double major = 0;
  double minor = 0;
};

// A straight piece of charge, from `from` to `to`, or from `from` on to
// infinity through `to` when `semiInfinite`.
struct SpaceChargePiece {
  SpacePoint from;
  SpacePoint to;
  std::complex<double> coulombsPerM;
  std::size_t conductor = 0;
  bool semiInfinite = false;
};

// The highest surface gradient along a conductor (RMS, kV/cm, bundles as
// a section's: surface_gradient.h), from its charge per meter over
// gradientLengthM of conductor (or its longest piece, if longer; the finer
// pieces towards an end in the air taken together), and the middle of the
// piece it is on.
struct SpaceGradient {
  std::size_t conductor = 0;
  double averageKvCm = 0;
  double maxKvCm = 0;
  SpacePoint where;
};

class PreparedSpaceElectric;
using SpaceElectricPreparation = std::variant<PreparedSpaceElectric, SpaceElectricProblem>;

class PreparedSpaceElectric {
 public:
  // Cuts the conductors that take part into pieces, solves their charges
  // and keeps what the field sum needs. Conductors that take no part (below
  // the ground, shielded) are left aside; if none takes part the set has no
  // piece and no field anywhere.
  [[nodiscard]] static SpaceElectricPreparation prepare(std::span<const SpaceConductor> conductors,
                                                        const SpaceElectricSettings& settings = {});

  [[nodiscard]] SpaceElectricField at(const SpacePoint& point) const;

  // The potential at a point above the ground, kV RMS as a phasor, from
  // every piece and its image (the closed form of each segment).
  [[nodiscard]] std::complex<double> potentialKv(const SpacePoint& point) const;

  // The pieces with their charges, conductor by conductor along each, the
  // semi-infinite ones after a conductor's finite ones.
  [[nodiscard]] std::span<const SpaceChargePiece> pieces() const { return pieces_; }

  // The finite pieces whose charges were solved.
  [[nodiscard]] std::size_t solvedPieces() const { return solved_; }

  // Whether the charges were solved iteratively.
  [[nodiscard]] bool iterative() const { return iterative_; }

  // The highest surface gradient of each conductor taking part.
  [[nodiscard]] std::span<const SpaceGradient> gradients() const { return gradients_; }

 private:
  // What the field sum needs of a piece and of its image: the start, the
  // unit vector along it, its length (0 for semi-infinite), the charge
  // over 4 pi eps0 in kV, and the square of the radius it occupies.
  struct Source {
    double x = 0;
    double y = 0;
    double z = 0;
    double ux = 0;
    double uy = 0;
    double uz = 0;
    double lengthM = 0;
    double kvRe = 0;
    double kvIm = 0;
    double insideRadiusSq = 0;
    std::size_t conductor = 0;
  };

  PreparedSpaceElectric() = default;

  std::vector<Source> sources_;
  std::vector<SpaceChargePiece> pieces_;
  std::vector<SpaceGradient> gradients_;
  std::size_t solved_ = 0;
  bool iterative_ = false;

  friend struct SpaceElectricAssembly;
};

}  // namespace quorvel
