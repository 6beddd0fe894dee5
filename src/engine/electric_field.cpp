/*
 * Finds the charges that given voltages put on overhead conductors, then sums the field of those
 * charges and their images at a point. Both ways of preparing a pole check the geometry first,
 * build the potential coefficients, solve for the charges in the place of the voltages, and store
 * one source per conductor that takes part. Evaluating a point only reads those sources. Voltages
 * go in as kV, are solved in volts, and the stored coefficients are back in kV, so the field comes
 * out in kV/m.
 */
#include "engine/electric_field.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "engine/complex_linear_solve.h"
#include "engine/electric_geometry.h"
#include "engine/phasor_axes.h"
#include "engine/symmetric_solve.h"
#include "model/line_model.h"

namespace quorvel {

namespace {

constexpr double kTwoPiEpsilon0 = 2 * std::numbers::pi * kVacuumPermittivity;
constexpr double kVoltsPerKv = 1000;

// Maxwell's potential coefficients of the conductors taking part, m/F, row
// by row: the same column by column, as P(i, j) and P(j, i) are worked out
// from the same squares.
std::vector<double> potentialCoefficients(const std::vector<TakingPart>& taking) {
  const std::size_t n = taking.size();
  std::vector<double> coefficients(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    const ElectricConductor& a = *taking[i].conductor;
    for (std::size_t j = 0; j < n; ++j) {
      double logRatio = 0;
      if (i == j) {
        // A conductor is 2h from its own image, and its own distance is the equivalent radius,
        // which lets a whole bundle count as one conductor.
        logRatio = std::log(2 * a.heightM / taking[i].radii.equivalentM);
      } else {
        const ElectricConductor& b = *taking[j].conductor;
        const double dx = a.xM - b.xM;
        const double direct = a.heightM - b.heightM;
        const double image = a.heightM + b.heightM;
        // Halving the logarithm of squared distances spares two square roots. Two conductors 10 m
        // high and 10 m apart give ln(500 / 100) / 2, about 0.805. The geometry check has ruled
        // out overlapping conductors, so the divisor is above zero.
        logRatio = std::log((dx * dx + image * image) / (dx * dx + direct * direct)) / 2;
      }
      coefficients[i * n + j] = logRatio / kTwoPiEpsilon0;
    }
  }
  return coefficients;
}

// Solves P q = v in complex arithmetic, by Gaussian elimination.
bool solveByElimination(const std::vector<double>& coefficients, std::vector<std::complex<double>>& charges) {
  // The elimination works on a complex copy, so the real coefficients stay as they were.
  std::vector<std::complex<double>> matrix(coefficients.begin(), coefficients.end());
  return solveComplexLinear(matrix, charges);
}

// Solves P q = v for the real symmetric P in `coefficients` (its memory
// overwritten) and the complex v in `charges`, the real and imaginary parts
// as two right-hand sides.
bool solveSymmetricReal(std::vector<double>& coefficients, std::vector<std::complex<double>>& charges) {
  const std::size_t n = charges.size();
  // The n real parts come first and the n imaginary parts after them, one right-hand side each.
  std::vector<double> parts(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    parts[i] = charges[i].real();
    parts[n + i] = charges[i].imag();
  }
  // On failure the charges still hold the voltages, so the caller must not read them as a
  // solution.
  if (!solveSymmetricInPlace(coefficients, n, parts)) {
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    charges[i] = {parts[i], parts[n + i]};
  }
  return true;
}

}  // namespace

ElectricPreparation PreparedElectricPole::prepare(std::span<const ElectricConductor> conductors, ChargeSolver solver) {
  auto checked = conductorsTakingPart(conductors);
  if (const auto* problem = std::get_if<ElectricPoleProblem>(&checked)) {
    return *problem;
  }
  // Each entry points into the caller's conductors, so what a pole needs later is copied into its
  // sources.
  const auto& taking = std::get<std::vector<TakingPart>>(checked);
  const std::size_t n = taking.size();

  // Maxwell's potential coefficients, m/F, and the voltages to ground, V.
  std::vector<double> coefficients = potentialCoefficients(taking);
  // Holds the voltages until the solve, which replaces them with the charges.
  std::vector<std::complex<double>> charges(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ElectricConductor& a = *taking[i].conductor;
    const double phaseRad = a.phaseDeg * (std::numbers::pi / 180);
    // A 230 kV circuit stands at about 132.8 kV to ground; a grounded conductor gets 0 V but can
    // still carry induced charge.
    const double volts = a.kvLineToLine * kVoltsPerKv / std::numbers::sqrt3;
    charges[i] = std::complex<double>(volts * std::cos(phaseRad), volts * std::sin(phaseRad));
  }
  const bool solved = solver == ChargeSolver::Cholesky ? solveSymmetricReal(coefficients, charges)
                                                       : solveByElimination(coefficients, charges);
  if (!solved) {
    return ElectricPoleProblem{ElectricPoleProblem::Kind::Singular, 0, 0};
  }

  PreparedElectricPole pole;
  pole.sources_.reserve(n);
  pole.charges_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The outer radius goes along for the inside test; the equivalent radius has done its work in
    // the coefficients.
    pole.addSource(*taking[i].conductor, taking[i].radii.outerM, charges[i]);
  }
  return pole;
}

ElectricField electricFieldOf(std::complex<double> horizontalKvM, std::complex<double> verticalKvM) {
  const PhasorAxes axes = phasorAxes(horizontalKvM, verticalKvM);
  return ElectricField{axes.resultant, axes.major, axes.minor, horizontalKvM, verticalKvM};
}

std::complex<double> fieldCoefficientKv(std::complex<double> coulombsPerM) {
  return coulombsPerM / (kTwoPiEpsilon0 * kVoltsPerKv);
}

void PreparedElectricPole::addSource(const ElectricConductor& c, double outerRadiusM, std::complex<double> charge) {
  const std::complex<double> coefficient = fieldCoefficientKv(charge);
  // The radius is stored squared so that the inside test needs no square root.
  sources_.push_back({c.xM, c.heightM, coefficient.real(), coefficient.imag(), outerRadiusM * outerRadiusM, c.slot});
  charges_.push_back({c.slot, charge});
}

std::variant<std::vector<PreparedElectricPole>, ElectricPoleProblem> PreparedElectricPole::prepareForVoltages(
    std::span<const ElectricConductor> conductors, std::span<const std::vector<std::complex<double>>> voltageSets) {
  auto checked = conductorsTakingPart(conductors);
  if (const auto* problem = std::get_if<ElectricPoleProblem>(&checked)) {
    return *problem;
  }
  const auto& taking = std::get<std::vector<TakingPart>>(checked);
  const std::size_t n = taking.size();
  const std::size_t sets = voltageSets.size();
  std::vector<double> coefficients = potentialCoefficients(taking);
  // Each set's real and imaginary parts, two right-hand sides of n, in
  // volts; the charges once solved.
  std::vector<double> q(2 * sets * n);
  for (std::size_t i = 0; i < n; ++i) {
    // Conductors at or below the ground were dropped, so i no longer matches the caller's order;
    // the pointer's offset gives the original index. If the first of three was dropped, i = 0
    // reads voltage 1. Each set must therefore have an entry for every conductor given.
    const auto at = static_cast<std::size_t>(taking[i].conductor - conductors.data());
    for (std::size_t s = 0; s < sets; ++s) {
      const std::complex<double> volts = voltageSets[s][at] * kVoltsPerKv;
      // Set s takes two runs of n values, real then imaginary. With n = 3, set 1 has its real
      // parts at 6 to 8 and its imaginary parts at 9 to 11. The read-back below uses the same
      // layout.
      q[2 * s * n + i] = volts.real();
      q[(2 * s + 1) * n + i] = volts.imag();
    }
  }
  if (!solveSymmetricInPlace(coefficients, n, q)) {
    return ElectricPoleProblem{ElectricPoleProblem::Kind::Singular, 0, 0};
  }
  std::vector<PreparedElectricPole> poles;
  poles.reserve(sets);
  for (std::size_t s = 0; s < sets; ++s) {
    PreparedElectricPole pole;
    pole.sources_.reserve(n);
    pole.charges_.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const TakingPart& part = taking[i];
      pole.addSource(*part.conductor, part.radii.outerM, {q[2 * s * n + i], q[(2 * s + 1) * n + i]});
    }
    poles.push_back(std::move(pole));
  }
  return poles;
}

ElectricPointField PreparedElectricPole::at(double xM, double yM) const {
  // Ground level itself is evaluated: there both distances are equal, so the horizontal parts
  // cancel and the field is vertical.
  if (yM < 0) {
    return ElectricBelowGround{};
  }
  // The X and Y phasors of the field, kV/m.
  double exRe = 0;
  double exIm = 0;
  double eyRe = 0;
  double eyIm = 0;
  for (const Source& s : sources_) {
    const double dx = xM - s.xM;
    const double dyDirect = yM - s.heightM;
    const double directSq = dx * dx + dyDirect * dyDirect;
    // This must come before the division, as it also keeps out a zero distance to the charge. A
    // point exactly on the radius still gets a field.
    if (directSq < s.insideRadiusSq) {
      return ElectricInsideConductor{s.slot};
    }
    const double dyImage = yM + s.heightM;
    const double imageSq = dx * dx + dyImage * dyImage;
    // The charge's field along (dx, dy) / d^2 less its image's.
    // One division for both distances.
    const double inverseProduct = 1 / (directSq * imageSq);
    const double inverseDirect = imageSq * inverseProduct;
    const double inverseImage = directSq * inverseProduct;
    const double gx = dx * inverseDirect - dx * inverseImage;
    const double gy = dyDirect * inverseDirect - dyImage * inverseImage;
    // The geometry factors are real, so the real and imaginary parts add up separately.
    exRe += s.coefficientRe * gx;
    exIm += s.coefficientIm * gx;
    eyRe += s.coefficientRe * gy;
    eyIm += s.coefficientIm * gy;
  }
  return electricFieldOf({exRe, exIm}, {eyRe, eyIm});
}

}  // namespace quorvel
