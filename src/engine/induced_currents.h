#pragma once

#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

#include "engine/conductor.h"

// The currents induced in continuously grounded wires (shield wires,
// neutrals grounded at every structure) by the other conductors' currents,
// through the loops the wires make with the earth.
//
// The impedances per length of conductors with earth return are Carson's,
// his series for the earth's correction taken to its first terms (P = pi/8,
// Q = -0.0386 + ln(2/k)/2, the form the "modified Carson" equations write):
//
//   Z(i,i) = R(i) + w mu0 / 8 + j w mu0 / (2 pi) ln(De / GMR(i))
//   Z(i,j) =        w mu0 / 8 + j w mu0 / (2 pi) ln(De / D(i,j))
//
// with w = 2 pi f, D(i,j) the distance between the two conductors and
// De = 2 e^(1/2 - gamma) / sqrt(w mu0 / rho) the depth of the equivalent
// earth return (about 658.9 sqrt(rho / f) m; 850 m at 100 ohm-m, 60 Hz). The
// first terms hold while k = 2 h sqrt(w mu0 / rho) is small (below about
// 0.25, for heights h well under a tenth of De): at power frequencies and
// the usual earth resistivities every overhead line. The earth is
// homogeneous; displacement currents are left out.
//
// A grounded wire is at the earth's potential all along its length, so the
// voltage drop along it is zero: Z(g,g) I(g) = - sum over the others of
// Z(g,p) I(p), solved for all the grounded wires together.
//
// A cable's sheath is a thin tube about its core: its own impedance is
// that of its mean radius r (its GMR), and the mutual impedance between it
// and its core that at the distance r, since the tube's flux links the
// core whole; to every other conductor it is as a conductor at its centre.
// The earth-return terms depend on distances alone, so conductors below
// the ground take them as those above do. A sheath bonded at both ends is
// solved with the grounded wires. A conductor that carries no current (an
// open one, a sheath bonded at one point or cross-bonded) has along it
// the voltage E(o) = - sum over the others of Z(o,p) I(p) per length: the
// potential of its far end less that of its near end, the currents
// flowing from near to far.

namespace quorvel {

// H/m, as the magnetic field takes it (2 I / d mG).
inline constexpr double kVacuumPermeability = 4e-7 * std::numbers::pi;

struct EarthReturn {
  double resistivityOhmM = 100;
  double frequencyHz = 60;
};

// The range the first terms are taken in: earth from wet clay's
// resistivity to dry rock's, at frequencies from railways' to a few
// harmonics. Below it De / 10 falls under the lines' heights (8.5 m at
// 1 ohm-m, 60 Hz); beyond it the displacement currents left out begin to
// count (a twentieth of the conduction current at 1e5 ohm-m, 1 kHz).
inline constexpr double kLeastEarthResistivityOhmM = 1;
inline constexpr double kMostEarthResistivityOhmM = 1e5;
inline constexpr double kLeastEarthFrequencyHz = 10;
inline constexpr double kMostEarthFrequencyHz = 1000;

// De, in meters.
[[nodiscard]] double earthReturnDepthM(const EarthReturn& earth);

// A conductor's own impedance with earth return, ohm/km: its bundle's
// resistance (each subconductor's over their number) and geometric mean
// radius (of the subconductors' GMR and the bundle's circle).
[[nodiscard]] std::complex<double> selfImpedance(const Conductor& conductor, const EarthReturn& earth);

// The mutual impedance with earth return of two conductors D meters apart,
// ohm/km.
[[nodiscard]] std::complex<double> mutualImpedance(double distanceM, const EarthReturn& earth);

// A thin tube's own impedance with earth return, ohm/km: its resistance
// (ohm/km) and the external inductance at its mean radius.
[[nodiscard]] std::complex<double> tubeSelfImpedance(double meanRadiusM, double resistanceOhmKm,
                                                     const EarthReturn& earth);

// Whether `sheath` is the sheath of `core`.
[[nodiscard]] bool isSheathOf(const Conductor& sheath, const Conductor& core);

// The distance the mutual impedance of two conductors is taken at: that
// between their centres, or a sheath's mean radius between it and its core.
[[nodiscard]] double couplingDistanceM(const Conductor& a, const Conductor& b);

// The mutual impedance with earth return of two conductors of a set (a
// sheath and its core included), ohm/km.
[[nodiscard]] std::complex<double> mutualImpedance(const Conductor& a, const Conductor& b, const EarthReturn& earth);

// The series impedances with earth return of every pair of the conductors,
// ohm/km, row by row (n x n): selfImpedance on the diagonal (a sheath's
// its tube's), mutualImpedance off it.
[[nodiscard]] std::vector<std::complex<double>> seriesImpedanceMatrix(std::span<const Conductor> conductors,
                                                                      const EarthReturn& earth);

// The voltage induced along conductor `o` per km, V/km, by the currents of
// all the others (as solved): E(o) above.
[[nodiscard]] std::complex<double> inducedVoltagePerKm(std::span<const Conductor> conductors, std::size_t o,
                                                       const EarthReturn& earth);

// The geometric mean radius of a conductor's bundle, meters.
[[nodiscard]] double bundleGmrM(const Conductor& conductor);

// Whether any conductor carries an induced current.
[[nodiscard]] bool anyInduced(std::span<const Conductor> conductors);

// Sets the current (amps, phaseDeg) of every induced conductor from the
// others'. False when their impedances have no single solution; then the
// conductors are left as they were.
[[nodiscard]] bool solveInducedCurrents(std::span<Conductor> conductors, const EarthReturn& earth);

}  // namespace quorvel
