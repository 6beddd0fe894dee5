/*
 * Works out the impedances per kilometer of conductors that return through the earth, and from
 * them the currents and voltages induced in wires by the others' currents. Each impedance combines
 * the same two frequency terms with the earth return's depth, over the conductor's own radius or a
 * distance. solveInducedCurrents writes its results into the conductors themselves, so it has to
 * run before inducedVoltagePerKm, which reads their amps.
 */
#include "engine/induced_currents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/complex_linear_solve.h"

namespace quorvel {

namespace {

double angularFrequency(const EarthReturn& earth) { return 2 * std::numbers::pi * earth.frequencyHz; }

// The earth's resistance and the reactance's factor, both ohm/km.
double earthResistanceOhmKm(const EarthReturn& earth) {
  // About 0.0592 ohm/km at 60 Hz, whatever the earth's resistivity; the factor 1000 turns meters
  // into kilometers.
  return angularFrequency(earth) * kVacuumPermeability / 8 * 1000;
}
double reactancePerLogOhmKm(const EarthReturn& earth) {
  // About 0.0754 ohm/km at 60 Hz, so doubling a distance lowers the reactance by 0.0754 x ln 2 =
  // 0.052 ohm/km.
  return angularFrequency(earth) * kVacuumPermeability / (2 * std::numbers::pi) * 1000;
}

// A negative current flows the other way: its phasor is negated.
std::complex<double> phasor(const Conductor& c) {
  // The sign stays outside std::polar, whose result is undefined for a negative magnitude.
  return c.amps * std::polar(1.0, currentAngleDeg(c) * (std::numbers::pi / 180));
}

}  // namespace

double earthReturnDepthM(const EarthReturn& earth) {
  return 2 * std::exp(0.5 - std::numbers::egamma) /
         std::sqrt(angularFrequency(earth) * kVacuumPermeability / earth.resistivityOhmM);
}

double bundleGmrM(const Conductor& c) {
  if (c.subconductors <= 1) {
    return c.gmrM;
  }
  const double n = c.subconductors;
  const double bundleRadius = c.bundleDiameterM / 2;
  // Two subconductors of 0.01 m GMR on a 0.4 m circle give (2 x 0.01 x 0.2)^(1/2) = 0.063 m.
  return std::pow(n * c.gmrM * std::pow(bundleRadius, n - 1), 1 / n);
}

std::complex<double> tubeSelfImpedance(double meanRadiusM, double resistanceOhmKm, const EarthReturn& earth) {
  return {resistanceOhmKm + earthResistanceOhmKm(earth),
          reactancePerLogOhmKm(earth) * std::log(earthReturnDepthM(earth) / meanRadiusM)};
}

std::complex<double> selfImpedance(const Conductor& c, const EarthReturn& earth) {
  if (isSheath(c)) {
    return tubeSelfImpedance(c.diameterM / 2, c.resistanceOhmKm, earth);
  }
  // A count of 0 is taken as one conductor, as in bundleGmrM, and so never divides.
  const double resistance = c.resistanceOhmKm / std::max(1, c.subconductors);
  return {resistance + earthResistanceOhmKm(earth),
          reactancePerLogOhmKm(earth) * std::log(earthReturnDepthM(earth) / bundleGmrM(c))};
}

std::complex<double> mutualImpedance(double distanceM, const EarthReturn& earth) {
  return {earthResistanceOhmKm(earth), reactancePerLogOhmKm(earth) * std::log(earthReturnDepthM(earth) / distanceM)};
}

bool isSheathOf(const Conductor& sheath, const Conductor& core) {
  return isSheath(sheath) && sheath.sheathOf == core.name;
}

double couplingDistanceM(const Conductor& a, const Conductor& b) {
  // Both orders are tried, so the distance does not depend on which conductor comes first. A
  // sheath and its core share a centre, and a distance of 0 would make the logarithm infinite.
  if (isSheathOf(a, b)) {
    return a.diameterM / 2;
  }
  if (isSheathOf(b, a)) {
    return b.diameterM / 2;
  }
  return std::hypot(a.xM - b.xM, a.yM - b.yM);
}

std::complex<double> mutualImpedance(const Conductor& a, const Conductor& b, const EarthReturn& earth) {
  return mutualImpedance(couplingDistanceM(a, b), earth);
}

std::vector<std::complex<double>> seriesImpedanceMatrix(std::span<const Conductor> conductors,
                                                        const EarthReturn& earth) {
  const std::size_t n = conductors.size();
  std::vector<std::complex<double>> matrix(n * n);
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      matrix[r * n + c] =
          r == c ? selfImpedance(conductors[r], earth) : mutualImpedance(conductors[r], conductors[c], earth);
    }
  }
  return matrix;
}

std::complex<double> inducedVoltagePerKm(std::span<const Conductor> conductors, std::size_t o,
                                         const EarthReturn& earth) {
  std::complex<double> volts;
  for (std::size_t p = 0; p < conductors.size(); ++p) {
    // The conductor's own current is left out, so the result is the voltage from the others alone.
    if (p != o && conductors[p].amps != 0) {
      volts -= mutualImpedance(conductors[o], conductors[p], earth) * phasor(conductors[p]);
    }
  }
  return volts;
}

bool anyInduced(std::span<const Conductor> conductors) {
  return std::any_of(conductors.begin(), conductors.end(), [](const Conductor& c) { return c.induced; });
}

bool solveInducedCurrents(std::span<Conductor> conductors, const EarthReturn& earth) {
  std::vector<std::size_t> grounded;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    if (conductors[i].induced) {
      grounded.push_back(i);
    }
  }
  if (grounded.empty()) {
    return true;
  }
  const std::size_t n = grounded.size();
  std::vector<std::complex<double>> matrix(n * n);
  std::vector<std::complex<double>> rhs(n);
  const auto mutual = [&](std::size_t a, std::size_t b) {
    return mutualImpedance(conductors[a], conductors[b], earth);
  };
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t g = grounded[r];
    for (std::size_t c = 0; c < n; ++c) {
      matrix[r * n + c] = c == r ? selfImpedance(conductors[g], earth) : mutual(g, grounded[c]);
    }
    for (std::size_t p = 0; p < conductors.size(); ++p) {
      // Only given currents go to the right-hand side. The induced ones are the unknowns, so amps
      // left from an earlier solve are not read.
      if (!conductors[p].induced && conductors[p].amps != 0) {
        rhs[r] -= mutual(g, p) * phasor(conductors[p]);
      }
    }
  }
  if (!solveComplexLinear(matrix, rhs)) {
    return false;
  }
  // From here rhs holds the solved currents. Writing them only now leaves the conductors untouched
  // when the solve fails.
  for (std::size_t r = 0; r < n; ++r) {
    Conductor& c = conductors[grounded[r]];
    c.amps = std::abs(rhs[r]);
    // The amps are never negative here, so the direction lies wholly in the angle.
    c.phaseDeg = c.amps == 0 ? 0 : std::arg(rhs[r]) * (180 / std::numbers::pi);
    c.currentPhaseDeg.reset();
  }
  return true;
}

}  // namespace quorvel
