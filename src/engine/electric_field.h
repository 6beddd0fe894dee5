#pragma once

#include <complex>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The power-frequency electric field of overhead conductors above a
// perfectly conducting flat ground, by the method of image charges.
//
// Each conductor is an infinitely long line charge, parallel to the ground;
// the ground is represented by the image of every conductor, a charge of
// opposite sign at the same depth below the surface. The charges follow from
// the conductors' voltages through Maxwell's potential coefficients (P Q = V,
// with P(i,i) = ln(2 h / r) / (2 pi eps0) and P(i,j) = ln(D' / D) /
// (2 pi eps0)); the field at a point is the sum of the fields of the charges
// and their images, as phasors of its horizontal and vertical components.
//
// Everything here is double precision: the electric field is no part of the
// interactive program's single-precision screens. What depends on the
// conductors alone is prepared once (PreparedElectricPole); the prepared
// state is immutable, so any number of points can be evaluated with it, from
// several threads, without allocating.

namespace quorvel {

// The permittivity of free space, F/m.
inline constexpr double kVacuumPermittivity = 8.8541878188e-12;

// One overhead conductor as the electric field sees it. Lengths in meters.
struct ElectricConductor {
  int slot = 0;                // who the conductor is; ElectricInsideConductor names it
  double xM = 0;               // horizontal position (a pole slot's conductor stands at -armM)
  double heightM = 0;          // above ground; at or below the ground it takes no part
  double phaseDeg = 0;         // phase angle of its voltage
  double kvLineToLine = 0;     // its circuit's voltage, kV line to line RMS; 0 is grounded
  double diameterM = 0;        // diameter of one subconductor
  int subconductors = 1;       // conductors in its bundle
  double bundleDiameterM = 0;  // diameter of the circle through the subconductors' centres
};

// Why a set of conductors gives no electric field.
struct ElectricPoleProblem {
  enum class Kind {
    NotFinite,      // a position, height, phase or voltage is not a finite number
    NoDiameter,     // the diameter is not above zero
    BadBundle,      // no subconductor, or a bundle whose subconductors touch
    ReachesGround,  // above ground, but within its own radius of it
    Overlapping,    // two conductors (or bundles) touch or overlap: slot and otherSlot
    Singular,       // the potential coefficients have no single solution
  };
  Kind kind = Kind::NotFinite;
  int slot = 0;
  int otherSlot = 0;  // the second conductor of Overlapping, else 0
};

// The field at a point, RMS, in kV/m. Over one cycle the field vector
// traces an ellipse; maxKvM and minKvM are the RMS values of its major and
// minor semi-axes (each peak semi-axis divided by sqrt 2). The resultant,
// sqrt(|Ex|^2 + |Ey|^2), is the RMS of the field's magnitude over the cycle:
// resultant^2 = max^2 + min^2, so max <= resultant <= sqrt 2 x max, with
// resultant = max where the field keeps one direction (min = 0) and
// resultant = sqrt 2 x max where it turns in a circle (min = max).
struct ElectricField {
  double resultantKvM = 0;
  double maxKvM = 0;
  double minKvM = 0;
  std::complex<double> horizontalKvM;  // the phasor of the X component (towards larger x)
  std::complex<double> verticalKvM;    // the phasor of the Y component (upwards)
};

// A point below the ground: the overhead conductors give no field there.
struct ElectricBelowGround {};

// A point within a conductor's radius (a bundle's: its centre to the outer
// edge of its subconductors), where the line-charge field does not hold.
struct ElectricInsideConductor {
  int slot = 0;
};

using ElectricPointField = std::variant<ElectricField, ElectricBelowGround, ElectricInsideConductor>;

// The field of the summed phasors of its X and Y components, kV/m, with its
// ellipse's axes.
[[nodiscard]] ElectricField electricFieldOf(std::complex<double> horizontalKvM, std::complex<double> verticalKvM);

// What a line charge (C/m) contributes to the field sum: the charge over
// 2 pi eps0, in kV, so that its field at distance d is this over d, in kV/m.
[[nodiscard]] std::complex<double> fieldCoefficientKv(std::complex<double> coulombsPerM);

// The charge per meter of one conductor that takes part, C/m, as a phasor
// (RMS).
struct LineCharge {
  int slot = 0;
  std::complex<double> coulombsPerM;
};

// How the charges are solved from the potential coefficients: Gaussian
// elimination in complex arithmetic, as the pole's figures have always been
// made, or a Cholesky factorisation of the real, symmetric coefficients
// with the voltages' real and imaginary parts as two right-hand sides,
// which is many times faster for a large set of conductors.
enum class ChargeSolver { Elimination, Cholesky };

class PreparedElectricPole;
using ElectricPreparation = std::variant<PreparedElectricPole, ElectricPoleProblem>;

class PreparedElectricPole {
 public:
  // Drops the conductors at or below the ground, checks the others, forms
  // their potential coefficients and solves for their charges. A phase
  // conductor stands at kvLineToLine / sqrt 3 to ground at its phase angle; a
  // grounded one (0 kV) stays in the system at 0 V.
  [[nodiscard]] static ElectricPreparation prepare(std::span<const ElectricConductor> conductors,
                                                   ChargeSolver solver = ChargeSolver::Elimination);

  // The same conductors at several sets of voltages, from one
  // factorisation of their potential coefficients: for each set, the pole
  // whose charges those voltages give. A set holds each conductor's voltage
  // to ground as a phasor, kV RMS, in the order of `conductors` (the
  // voltages of those at or below the ground are left aside); the
  // conductors' own kvLineToLine and phaseDeg are not used. As the field is
  // linear in the voltages, the poles of unit voltages on one conductor at
  // a time are the columns of the inverse of the potential coefficients,
  // and the field of any voltages is the sum of their fields, each times
  // its conductor's voltage.
  [[nodiscard]] static std::variant<std::vector<PreparedElectricPole>, ElectricPoleProblem> prepareForVoltages(
      std::span<const ElectricConductor> conductors, std::span<const std::vector<std::complex<double>>> voltageSets);

  // The field at the point (xM, yM): xM in the conductors' horizontal frame,
  // yM above ground. Below the ground (yM < 0) there is no field; within a
  // conductor's radius the point is inside it. Allocates nothing.
  [[nodiscard]] ElectricPointField at(double xM, double yM) const;

  // The charges of the conductors that take part, in the order given.
  [[nodiscard]] std::span<const LineCharge> charges() const { return charges_; }

 private:
  // One line charge with what the field sum needs of it. The coefficient
  // is the charge over 2 pi eps0, in kV: the field of the charge at distance
  // d is coefficient / d, in kV/m.
  struct Source {
    double xM = 0;
    double heightM = 0;
    double coefficientRe = 0;
    double coefficientIm = 0;
    double insideRadiusSq = 0;  // the square of the radius of what the conductor occupies
    int slot = 0;
  };

  PreparedElectricPole() = default;

  // Appends a conductor taking part with its charge, C/m.
  void addSource(const ElectricConductor& c, double outerRadiusM, std::complex<double> charge);

  std::vector<Source> sources_;
  std::vector<LineCharge> charges_;
};

// Says in a clause what the problem is, naming the conductors by their slot
// (1 to 11), e.g. "the neutral conductor has no diameter above zero".
[[nodiscard]] std::string describeElectricPoleProblem(const ElectricPoleProblem& problem);

}  // namespace quorvel
