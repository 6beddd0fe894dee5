#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/conductor.h"
#include "engine/induced_currents.h"

// A line's constants from its geometry: the series impedance and shunt
// admittance matrices of its energised conductors per kilometre, with the
// continuously grounded wires eliminated, and each three-phase circuit's
// sequence quantities.
//
// The series impedances are the earth-return impedances of
// induced_currents.h (the modified Carson form): a conductor's resistance,
// its internal and external inductance through its GMR, and the earth's
// return. A bundle is one phase, by its equivalent GMR and its
// subconductors' resistance in parallel.
//
// The shunt admittances come from Maxwell's potential coefficients with the
// conductors' images in a perfectly conducting ground:
//
//   P(i,i) = ln(2 h(i) / r(i)) / (2 pi eps0),  P(i,j) = ln(D'(i,j) / D(i,j)) / (2 pi eps0)
//
// with r a bundle's equivalent radius and D' the distance from one
// conductor to the other's image; Y = j w P^-1.
//
// A grounded wire (a shield wire, a neutral grounded at every structure, a
// cable's sheath bonded at both ends) has no voltage along it (for Z) and
// no potential (for P), so it is eliminated by Kron's reduction,
// M(p,q) - M(p,g) M(g,g)^-1 M(g,q). A sheath's own impedance is its tube's,
// its mutual with its core that at its mean radius (induced_currents.h).
//
// The sequence quantities of a circuit of three phases a, b, c (by their
// voltage angles: a the one nearest 0 degrees, b 120 degrees behind it, c
// 120 ahead) are A^-1 M A, rows and columns zero, positive, negative, with
// A = [1 1 1; 1 a^2 a; 1 a a^2], a = e^(j 120 deg). The zero-sequence
// mutual of two circuits is the (0, 0) term of A^-1 M(1,2) A, a third of
// the sum of their nine mutual terms.

namespace quorvel {

// A square complex matrix, row by row.
struct ComplexMatrix {
  std::size_t order = 0;
  std::vector<std::complex<double>> values;

  ComplexMatrix() = default;
  explicit ComplexMatrix(std::size_t n) : order(n), values(n * n) {}
  [[nodiscard]] std::complex<double>& operator()(std::size_t r, std::size_t c) { return values[r * order + c]; }
  [[nodiscard]] const std::complex<double>& operator()(std::size_t r, std::size_t c) const {
    return values[r * order + c];
  }
};

// What a conductor is to the line constants.
enum class LineRole {
  Phase,     // energised (a voltage above 0): kept
  Grounded,  // grounded with a resistance, a sheath bonded at both ends among them: eliminated
  // Carrying no current (an open conductor, a sheath not bonded at both
  // ends), which changes no other's voltage and, without a charge, no
  // other's potential; or grounded without a resistance, no impedance to
  // take.
  LeftOut,
};

[[nodiscard]] LineRole lineRole(const Conductor& c);

// The impedances with earth return of the conductors `members` of `set`,
// ohm/km, in that order.
[[nodiscard]] ComplexMatrix seriesImpedances(std::span<const Conductor> set, std::span<const std::size_t> members,
                                             const EarthReturn& earth);

// The potential coefficients of the conductors `members`, m/F (volts per
// coulomb per metre). Each must lie above the ground with a diameter.
[[nodiscard]] ComplexMatrix potentialCoefficients(std::span<const Conductor> set, std::span<const std::size_t> members);

// The first `kept` rows and columns of `m` after eliminating the others;
// none when their block is singular.
[[nodiscard]] std::optional<ComplexMatrix> kronReduced(const ComplexMatrix& m, std::size_t kept);

// The inverse; none when singular.
[[nodiscard]] std::optional<ComplexMatrix> inverse(const ComplexMatrix& m);

// A^-1 M A of a 3 x 3 matrix in phase order a, b, c (above), and of the
// mutual block between two circuits.
[[nodiscard]] ComplexMatrix sequenceMatrix(const ComplexMatrix& abc);

// The (0, 0) term of A^-1 M A of a 3 x 3 mutual block.
[[nodiscard]] std::complex<double> zeroSequenceMutual(const ComplexMatrix& block);

// A three-phase circuit: its label and its phases a, b, c as indexes into
// LineConstants::phases.
struct ThreePhaseCircuit {
  std::string circuit;
  std::array<std::size_t, 3> abc{};
  ComplexMatrix zSequence{3};  // ohm/km
  ComplexMatrix ySequence{3};  // S/km; zero without the admittances
};

// A circuit (or the conductors of no circuit, label empty) that has no
// sequence quantities, and why.
struct CircuitLeftOut {
  std::string circuit;
  std::string reason;
};

// The zero-sequence mutuals of two circuits (indexes into circuits).
struct ZeroSequenceMutual {
  std::size_t first = 0;
  std::size_t second = 0;
  std::complex<double> z;  // ohm/km
  std::complex<double> y;  // S/km
};

struct LineConstants {
  std::vector<std::size_t> phases;    // the energised conductors, indexes into the set
  std::vector<std::size_t> grounded;  // the wires eliminated
  std::vector<std::size_t> leftOut;   // grounded conductors without a resistance
  ComplexMatrix zPhase;               // ohm/km, in the order of phases
  // S/km; none when an energised conductor or a grounded wire lies below
  // the ground or is shielded (a cable's admittance is its insulation's).
  std::optional<ComplexMatrix> yPhase;
  std::vector<ThreePhaseCircuit> circuits;
  std::vector<CircuitLeftOut> circuitsLeftOut;
  std::vector<ZeroSequenceMutual> mutuals;
};

// Why a set has no line constants.
struct LineConstantsProblem {
  std::string reason;
};

// The line constants of a set whose energised conductors and grounded
// wires have a resistance and a GMR (and, above the ground, a diameter);
// a problem when there is no energised conductor or a reduction is
// singular.
[[nodiscard]] std::variant<LineConstants, LineConstantsProblem> lineConstants(std::span<const Conductor> set,
                                                                              const EarthReturn& earth);

// The phases a, b, c of three voltage angles (degrees), as indexes 0..2 of
// them: a the nearest 0 degrees, b 120 degrees behind a, c 120 ahead (to
// within a hundredth of a degree); none when they are not so spaced.
[[nodiscard]] std::optional<std::array<std::size_t, 3>> phaseOrder(const std::array<double, 3>& anglesDeg);

}  // namespace quorvel
