#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/conductor.h"
#include "engine/electric_field.h"
#include "engine/phasor_axes.h"

// Both fields of any set of parallel conductors, in double precision.
//
// The magnetic field of each conductor is that of a long straight current,
// 2 I / d milligauss at d meters for I amperes (Biot-Savart), summed as
// phasors of its horizontal and vertical components; the ground is taken as
// transparent to it. The electric field is that of the conductors above the
// ground, by image charges (electric_field.h), each energised conductor at
// kV / sqrt 3 to ground at its phase angle, each grounded one at 0 V, a
// bundle by its equivalent radius; conductors below the ground (and shielded
// cables) carry current but give no electric field above it.
//
// Everything that depends on the conductors alone is worked out once by
// prepare; the prepared section is immutable, and `at` is a const function
// of the point that allocates nothing, so any number of threads may use it.

namespace quorvel {

// Why a set of conductors cannot be prepared. `conductor` (and `other` for
// the two of a conflict, the later one in `conductor`) index the set.
struct SectionProblem {
  enum class Kind {
    NoConductor,       // the set is empty
    TooMany,           // more than kMostConductors
    NotFinite,         // a position, current, phase, voltage or length is not a finite number
    NegativeValue,     // a voltage or length below zero (a current below zero flows the other way)
    NoDiameter,        // above the ground without a diameter above zero
    AtGround,          // energised, at height 0
    NoBundleDiameter,  // more than one subconductor, without the bundle's diameter
    BadBundle,         // no subconductor, or subconductors that touch
    ReachesGround,     // above the ground, but within its own radius of it
    SamePlace,         // two conductors at one place
    Overlapping,       // two conductors (or bundles) that touch or overlap
    Singular,          // the potential coefficients have no single solution
    NoGmr,             // grounded, with a resistance but without a geometric mean radius
    GmrBeyondRadius,   // a geometric mean radius larger than the conductor's radius
    // Sheaths and open conductors (cable_sheaths.h).
    NoCore,                // a sheath naming no other conductor of the set
    CoreNotCable,          // a sheath of a conductor neither below the ground nor shielded, or of a sheath
    SheathNotAtCore,       // a sheath not at its core's place
    SheathWithinCore,      // a sheath's diameter not above its core's
    SecondSheath,          // a second sheath of one core (`other` the first)
    NoBonding,             // a sheath without a bonding
    BondingWithoutSheath,  // a bonding given to a conductor that is no sheath
    SheathResistance,      // a sheath bonded at both ends without a resistance
    SheathShape,           // a sheath with a gmr, a bundle, a voltage or the open mark
    GivenSheathCurrent,    // a sheath with a current given
    OpenCarrying,          // an open conductor with a current or a voltage
  };
  Kind kind = Kind::NoConductor;
  std::size_t conductor = 0;
  std::size_t other = 0;
};

// The field at a point.
struct SectionField {
  enum class Status {
    Ok,
    InsideConductor,  // within the radius of `conductor`
    BeyondRange,      // the currents give a field beyond the double range
  };
  Status status = Status::Ok;
  std::size_t conductor = 0;
  // The magnetic field's phasors (RMS, mG) and its ellipse.
  std::complex<double> bx;
  std::complex<double> by;
  PhasorAxes magnetic;
  // The electric field (kV/m), or why there is none: below the ground.
  ElectricPointField electric;
};

// What both sums need of a conductor: its place, twice its current's
// phasor, the square of its radius and, for one that takes part in the
// electric field, its charge's field coefficient (kV). One record per
// conductor, so that a point's two sums are one pass over the set.
struct SectionSource {
  double xM = 0;
  double yM = 0;
  double twiceAmpsRe = 0;
  double twiceAmpsIm = 0;
  double insideRadiusSq = 0;
  double chargeKvRe = 0;
  double chargeKvIm = 0;
  bool electric = false;
};

class PreparedSection;
using SectionPreparation = std::variant<PreparedSection, SectionProblem>;

class PreparedSection {
 public:
  // Checks the conductors and prepares both fields. A point within a
  // conductor's own radius (a bundle's: its centre to the outer edge of its
  // subconductors) is inside it; for a conductor without a diameter, within
  // `fallbackRadiusM`.
  [[nodiscard]] static SectionPreparation prepare(std::span<const Conductor> conductors, double fallbackRadiusM);

  // The fields at (xM, yM), yM the height above ground.
  [[nodiscard]] SectionField at(double xM, double yM) const;

  // The fields at the points (x[i], y[i]) into fields[i], each the same to
  // the last bit as `at` gives: several points at once, in the lanes of
  // one vector, each lane doing the operations of `at` in its order. The
  // three spans have one size.
  void atPoints(std::span<const double> x, std::span<const double> y, std::span<SectionField> fields) const;

  // The number of conductors.
  [[nodiscard]] std::size_t size() const { return sources_.size(); }

  // The conductors as both sums take them, in the set's order.
  [[nodiscard]] std::span<const SectionSource> sources() const { return sources_; }

  // The charges of the conductors that take part in the electric field;
  // each one's slot is its index in the set plus 1.
  [[nodiscard]] std::span<const LineCharge> charges() const { return charges_; }

 private:
  using Source = SectionSource;

  PreparedSection(std::vector<Source> sources, std::vector<LineCharge> charges)
      : sources_(std::move(sources)), charges_(std::move(charges)) {}

  // Both sums at a point above the ground, or the magnetic one alone.
  template <bool withElectric>
  [[nodiscard]] SectionField sum(double xM, double yM) const;

  std::vector<Source> sources_;
  std::vector<LineCharge> charges_;
};

// The first problem of the conductors, each on its own and then every
// pair, or nothing when prepare can take them (but for a singular system).
// A set in which no conductor has a voltage has no electric field, and
// needs no diameters.
[[nodiscard]] std::optional<SectionProblem> sectionProblem(std::span<const Conductor> conductors);

// The outer radius of a conductor: its own, or its bundle's centre to the
// outer edge of its subconductors; 0 without a diameter.
[[nodiscard]] double outerRadius(const Conductor& conductor);

// Says in a clause what the problem is, naming each conductor through
// `name` (its index to a phrase such as `conductor "A1"`).
[[nodiscard]] std::string describeSectionProblem(const SectionProblem& problem,
                                                 const std::function<std::string(std::size_t)>& name);

}  // namespace quorvel
