#include "engine/electric_field.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "engine/complex_linear_solve.h"
#include "engine/phasor_axes.h"
#include "engine/symmetric_solve.h"
#include "model/line_model.h"

namespace quorvel {

namespace {

constexpr double kTwoPiEpsilon0 = 2 * std::numbers::pi * kVacuumPermittivity;
constexpr double kVoltsPerKv = 1000;

// The radius that stands for a conductor in its own potential coefficient,
// and the radius of what it occupies.
struct ConductorRadii {
  double equivalentM = 0;
  double outerM = 0;
};

// A bundle of n subconductors of radius r on a circle of radius A acts, seen
// from a distance, as one conductor of radius (n r A^(n-1))^(1/n).
std::optional<ConductorRadii> radiiOf(const ElectricConductor& c) {
  const double r = c.diameterM / 2;
  const int n = c.subconductors;
  if (n < 1) {
    return std::nullopt;
  }
  if (n == 1) {
    return ConductorRadii{r, r};
  }
  // Neighbouring subconductors stand a chord of the bundle's circle apart.
  const double spacing = c.bundleDiameterM * std::sin(std::numbers::pi / n);
  if (!std::isfinite(c.bundleDiameterM) || !(spacing > c.diameterM)) {
    return std::nullopt;
  }
  const double a = c.bundleDiameterM / 2;
  const double equivalent = std::pow(n * r * std::pow(a, n - 1), 1.0 / n);
  return ConductorRadii{equivalent, a + r};
}

struct TakingPart {
  const ElectricConductor* conductor = nullptr;
  ConductorRadii radii;
};

bool allFinite(const ElectricConductor& c) {
  return std::isfinite(c.xM) && std::isfinite(c.heightM) && std::isfinite(c.phaseDeg) && std::isfinite(c.kvLineToLine);
}

// The conductors above the ground, each checked on its own, or the first
// problem met.
std::variant<std::vector<TakingPart>, ElectricPoleProblem> conductorsTakingPart(
    std::span<const ElectricConductor> conductors) {
  using Kind = ElectricPoleProblem::Kind;
  std::vector<TakingPart> taking;
  taking.reserve(conductors.size());
  for (const ElectricConductor& c : conductors) {
    if (!allFinite(c)) {
      return ElectricPoleProblem{Kind::NotFinite, c.slot, 0};
    }
    if (c.heightM <= 0) {
      continue;
    }
    if (!(c.diameterM > 0) || !std::isfinite(c.diameterM)) {
      return ElectricPoleProblem{Kind::NoDiameter, c.slot, 0};
    }
    const std::optional<ConductorRadii> radii = radiiOf(c);
    if (!radii) {
      return ElectricPoleProblem{Kind::BadBundle, c.slot, 0};
    }
    if (c.heightM <= radii->outerM) {
      return ElectricPoleProblem{Kind::ReachesGround, c.slot, 0};
    }
    taking.push_back({&c, *radii});
  }
  for (std::size_t i = 0; i < taking.size(); ++i) {
    for (std::size_t j = i + 1; j < taking.size(); ++j) {
      const ElectricConductor& a = *taking[i].conductor;
      const ElectricConductor& b = *taking[j].conductor;
      const double dx = a.xM - b.xM;
      const double dy = a.heightM - b.heightM;
      const double reach = taking[i].radii.outerM + taking[j].radii.outerM;
      if (dx * dx + dy * dy <= reach * reach) {
        return ElectricPoleProblem{Kind::Overlapping, a.slot, b.slot};
      }
    }
  }
  return taking;
}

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
        logRatio = std::log(2 * a.heightM / taking[i].radii.equivalentM);
      } else {
        const ElectricConductor& b = *taking[j].conductor;
        const double dx = a.xM - b.xM;
        const double direct = a.heightM - b.heightM;
        const double image = a.heightM + b.heightM;
        logRatio = std::log((dx * dx + image * image) / (dx * dx + direct * direct)) / 2;
      }
      coefficients[i * n + j] = logRatio / kTwoPiEpsilon0;
    }
  }
  return coefficients;
}

// Solves P q = v in complex arithmetic, by Gaussian elimination.
bool solveByElimination(const std::vector<double>& coefficients, std::vector<std::complex<double>>& charges) {
  std::vector<std::complex<double>> matrix(coefficients.begin(), coefficients.end());
  return solveComplexLinear(matrix, charges);
}

// Solves P q = v for the real symmetric P in `coefficients` (its memory
// overwritten) and the complex v in `charges`, the real and imaginary parts
// as two right-hand sides.
bool solveSymmetricReal(std::vector<double>& coefficients, std::vector<std::complex<double>>& charges) {
  const std::size_t n = charges.size();
  std::vector<double> parts(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    parts[i] = charges[i].real();
    parts[n + i] = charges[i].imag();
  }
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
  const auto& taking = std::get<std::vector<TakingPart>>(checked);
  const std::size_t n = taking.size();

  // Maxwell's potential coefficients, m/F, and the voltages to ground, V.
  std::vector<double> coefficients = potentialCoefficients(taking);
  std::vector<std::complex<double>> charges(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ElectricConductor& a = *taking[i].conductor;
    const double phaseRad = a.phaseDeg * (std::numbers::pi / 180);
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
    const auto at = static_cast<std::size_t>(taking[i].conductor - conductors.data());
    for (std::size_t s = 0; s < sets; ++s) {
      const std::complex<double> volts = voltageSets[s][at] * kVoltsPerKv;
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
    exRe += s.coefficientRe * gx;
    exIm += s.coefficientIm * gx;
    eyRe += s.coefficientRe * gy;
    eyIm += s.coefficientIm * gy;
  }
  return electricFieldOf({exRe, exIm}, {eyRe, eyIm});
}

std::string describeElectricPoleProblem(const ElectricPoleProblem& problem) {
  auto name = [](int slot) {
    if (slot >= 1 && slot <= kSlotCount) {
      return "the " + std::string(conductorName(slot));
    }
    return "conductor " + std::to_string(slot);
  };
  using Kind = ElectricPoleProblem::Kind;
  switch (problem.kind) {
    case Kind::NotFinite:
      return name(problem.slot) + " has a position, height, phase or voltage that is not a number";
    case Kind::NoDiameter:
      return name(problem.slot) + " has no diameter above zero";
    case Kind::BadBundle:
      return name(problem.slot) + " has a bundle without subconductors or whose subconductors touch";
    case Kind::ReachesGround:
      return name(problem.slot) + " reaches the ground: its height is not above its radius";
    case Kind::Overlapping:
      return name(problem.slot) + " and " + name(problem.otherSlot) + " touch or overlap";
    case Kind::Singular:
      return "the conductors' potential coefficients have no single solution";
  }
  return {};
}

}  // namespace quorvel
