#pragma once

#include <complex>
#include <numbers>
#include <span>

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

// The geometric mean radius of a conductor's bundle, meters.
[[nodiscard]] double bundleGmrM(const Conductor& conductor);

// Whether any conductor carries an induced current.
[[nodiscard]] bool anyInduced(std::span<const Conductor> conductors);

// Sets the current (amps, phaseDeg) of every induced conductor from the
// others'. False when their impedances have no single solution; then the
// conductors are left as they were.
[[nodiscard]] bool solveInducedCurrents(std::span<Conductor> conductors, const EarthReturn& earth);

}  // namespace quorvel
