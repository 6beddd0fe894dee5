/*
 * Turns a set of conductors into the line's impedance and admittance matrices per kilometer, first
 * by phase and then by symmetrical components. lineConstants sorts the conductors by role, builds
 * the full matrices with the phases ahead of the grounded wires, and eliminates the grounded wires
 * by Kron reduction. The admittances come from the inverted potential coefficients, and only when
 * all these conductors take part in the electric field. addCircuits then picks out each
 * three-phase circuit and transforms its block, so the phase matrices have to be in place before
 * it runs.
 */
#include "engine/line_constants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "engine/electric_field.h"
#include "engine/electric_geometry.h"

namespace quorvel {

namespace {

using Complex = std::complex<double>;

double distanceM(const Conductor& a, const Conductor& b) { return std::hypot(a.xM - b.xM, a.yM - b.yM); }

// The radius that stands for a conductor's bundle in its own potential
// coefficient, as the electric field takes it.
double equivalentRadiusM(const Conductor& c) {
  // Only the geometry is filled in. Where radiiOf gives no radii, half the diameter is used
  // instead.
  ElectricConductor electric;
  electric.diameterM = c.diameterM;
  electric.subconductors = c.subconductors;
  electric.bundleDiameterM = c.bundleDiameterM;
  const std::optional<ConductorRadii> radii = radiiOf(electric);
  return radii ? radii->equivalentM : c.diameterM / 2;
}

// X = G^-1 B for the n x n block G and the n x k block B, both row by
// row: Gaussian elimination with partial pivoting of [G | B] at once, so
// that G is factored once for all k columns. None when a pivot is zero or
// a value is not finite (G singular).
std::optional<std::vector<Complex>> solvedColumns(std::vector<Complex> g, std::size_t n, std::vector<Complex> b,
                                                  std::size_t k) {
  for (std::size_t column = 0; column < n; ++column) {
    std::size_t pivot = column;
    for (std::size_t r = column + 1; r < n; ++r) {
      // The largest entry left in the column becomes the pivot, which keeps the factors at
      // magnitude 1 or less and limits the growth of rounding errors.
      if (std::abs(g[r * n + column]) > std::abs(g[pivot * n + column])) {
        pivot = r;
      }
    }
    const Complex top = g[pivot * n + column];
    if (top == Complex(0) || !std::isfinite(top.real()) || !std::isfinite(top.imag())) {
      return std::nullopt;
    }
    // Swapping rows of G and B together only reorders the equations. The unknowns keep their
    // places, so the solution needs no reordering at the end.
    if (pivot != column) {
      std::swap_ranges(g.begin() + static_cast<std::ptrdiff_t>(pivot * n),
                       g.begin() + static_cast<std::ptrdiff_t>((pivot + 1) * n),
                       g.begin() + static_cast<std::ptrdiff_t>(column * n));
      std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(pivot * k),
                       b.begin() + static_cast<std::ptrdiff_t>((pivot + 1) * k),
                       b.begin() + static_cast<std::ptrdiff_t>(column * k));
    }
    for (std::size_t r = column + 1; r < n; ++r) {
      const Complex factor = g[r * n + column] / top;
      if (factor == Complex(0)) {
        continue;
      }
      for (std::size_t c = column; c < n; ++c) {
        g[r * n + c] -= factor * g[column * n + c];
      }
      for (std::size_t c = 0; c < k; ++c) {
        b[r * k + c] -= factor * b[column * k + c];
      }
    }
  }
  // Back substitution from the last row up, overwriting B with X: the rows below r already hold
  // their solution when row r reads them. The test comes before the decrement because r is
  // unsigned and could not go below 0.
  for (std::size_t r = n; r-- > 0;) {
    for (std::size_t c = 0; c < k; ++c) {
      Complex sum = b[r * k + c];
      for (std::size_t j = r + 1; j < n; ++j) {
        sum -= g[r * n + j] * b[j * k + c];
      }
      b[r * k + c] = sum / g[r * n + r];
    }
  }
  return b;
}

// The operator that turns a phasor by 120 degrees: -0.5 + 0.866j.
const Complex kA = std::polar(1.0, 2 * std::numbers::pi / 3);

// A and A^-1 of the symmetrical components.
ComplexMatrix componentsMatrix(bool inverted) {
  // One row pattern serves both matrices. The plain one starts from the operator's square, whose
  // own square is the operator again, so the two swap places; the inverse starts from the operator
  // itself and is scaled by 1/3.
  const Complex a = inverted ? kA : kA * kA;
  const Complex a2 = a * a;
  ComplexMatrix m(3);
  const double scale = inverted ? 1.0 / 3 : 1.0;
  const Complex rows[3][3] = {{1, 1, 1}, {1, a, a2}, {1, a2, a}};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      m(r, c) = rows[r][c] * scale;
    }
  }
  return m;
}

// Both matrices must have the same order. The sums build on entries that a new ComplexMatrix has
// to start at zero.
ComplexMatrix product(const ComplexMatrix& x, const ComplexMatrix& y) {
  ComplexMatrix m(x.order);
  for (std::size_t r = 0; r < x.order; ++r) {
    for (std::size_t c = 0; c < x.order; ++c) {
      for (std::size_t k = 0; k < x.order; ++k) {
        m(r, c) += x(r, k) * y(k, c);
      }
    }
  }
  return m;
}

// The rows `rows` and columns `columns` of m.
ComplexMatrix block(const ComplexMatrix& m, const std::array<std::size_t, 3>& rows,
                    const std::array<std::size_t, 3>& columns) {
  ComplexMatrix b(3);
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      b(r, c) = m(rows[r], columns[c]);
    }
  }
  return b;
}

// The angle in (-180, 180].
double normalisedDeg(double deg) {
  // fmod keeps the sign and stays within 360 either way, so one turn at most is added or taken
  // off: 240 becomes -120, and -180 becomes 180.
  double a = std::fmod(deg, 360.0);
  if (a <= -180) {
    a += 360;
  } else if (a > 180) {
    a -= 360;
  }
  return a;
}

// The difference is normalised, not the angles, so that angles on both sides of the wrap still
// match: 240 and -120 differ by 360, which becomes 0.
bool sameAngle(double a, double b) { return std::abs(normalisedDeg(a - b)) < 0.01; }

// The energised conductors grouped by circuit label, in the order each
// label first appears.
std::vector<std::pair<std::string, std::vector<std::size_t>>> circuitGroups(std::span<const Conductor> set,
                                                                            const std::vector<std::size_t>& phases) {
  std::vector<std::pair<std::string, std::vector<std::size_t>>> groups;
  for (std::size_t p = 0; p < phases.size(); ++p) {
    const std::string& label = set[phases[p]].circuit;
    // A linear search over a vector keeps the circuits in order of first appearance, which a
    // sorted map would lose.
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == label; });
    if (found == groups.end()) {
      groups.push_back({label, {}});
      // push_back may have moved the groups, so the iterator is taken anew.
      found = groups.end() - 1;
    }
    // The position within `phases` is stored, not the index in the set, because it is also the row
    // and column in the reduced matrices.
    found->second.push_back(p);
  }
  return groups;
}

// Needs phases, zPhase and, where there is one, yPhase already filled in. A group that does not
// form a three-phase circuit is noted with its reason and does not stop the others.
void addCircuits(std::span<const Conductor> set, LineConstants& constants) {
  for (const auto& [label, members] : circuitGroups(set, constants.phases)) {
    if (members.size() != 3) {
      constants.circuitsLeftOut.push_back({label, std::to_string(members.size()) + " energised conductor" +
                                                      (members.size() == 1 ? "" : "s") + ", not three phases"});
      continue;
    }
    std::array<double, 3> angles{};
    for (std::size_t i = 0; i < 3; ++i) {
      angles[i] = set[constants.phases[members[i]]].phaseDeg;
    }
    const std::optional<std::array<std::size_t, 3>> order = phaseOrder(angles);
    if (!order) {
      constants.circuitsLeftOut.push_back({label, "its phase angles are not 120 degrees apart"});
      continue;
    }
    ThreePhaseCircuit circuit;
    circuit.circuit = label;
    for (std::size_t i = 0; i < 3; ++i) {
      // `order` holds places among the three members, so it is mapped back to phase positions
      // here. Row 0 of the block is then phase a, as the sequence transform needs.
      circuit.abc[i] = members[(*order)[i]];
    }
    circuit.zSequence = sequenceMatrix(block(constants.zPhase, circuit.abc, circuit.abc));
    if (constants.yPhase) {
      circuit.ySequence = sequenceMatrix(block(*constants.yPhase, circuit.abc, circuit.abc));
    }
    constants.circuits.push_back(std::move(circuit));
  }
  // Each pair is taken once, with i below j: three circuits give (0,1), (0,2) and (1,2). The
  // numbers count only the circuits accepted above, so this waits until the list is complete.
  for (std::size_t i = 0; i < constants.circuits.size(); ++i) {
    for (std::size_t j = i + 1; j < constants.circuits.size(); ++j) {
      const auto& first = constants.circuits[i].abc;
      const auto& second = constants.circuits[j].abc;
      ZeroSequenceMutual mutual{i, j, zeroSequenceMutual(block(constants.zPhase, first, second)), {}};
      if (constants.yPhase) {
        mutual.y = zeroSequenceMutual(block(*constants.yPhase, first, second));
      }
      constants.mutuals.push_back(mutual);
    }
  }
}

}  // namespace

LineRole lineRole(const Conductor& c) {
  // Tested before the voltage, so an energised conductor that carries no current is left out too.
  if (carriesNoCurrent(c)) {
    return LineRole::LeftOut;
  }
  if (c.kvLineToLine > 0) {
    return LineRole::Phase;
  }
  return c.resistanceOhmKm > 0 ? LineRole::Grounded : LineRole::LeftOut;
}

ComplexMatrix seriesImpedances(std::span<const Conductor> set, std::span<const std::size_t> members,
                               const EarthReturn& earth) {
  // Row and column r belong to members[r], so the caller's order of members decides which rows a
  // later reduction keeps.
  ComplexMatrix z(members.size());
  for (std::size_t r = 0; r < members.size(); ++r) {
    for (std::size_t c = 0; c < members.size(); ++c) {
      const Conductor& a = set[members[r]];
      z(r, c) = r == c ? selfImpedance(a, earth) : mutualImpedance(a, set[members[c]], earth);
    }
  }
  return z;
}

ComplexMatrix potentialCoefficients(std::span<const Conductor> set, std::span<const std::size_t> members) {
  const double factor = 1 / (2 * std::numbers::pi * kVacuumPermittivity);
  ComplexMatrix p(members.size());
  for (std::size_t r = 0; r < members.size(); ++r) {
    for (std::size_t c = 0; c < members.size(); ++c) {
      const Conductor& a = set[members[r]];
      const Conductor& b = set[members[c]];
      // The conductor's image lies as far below the ground as the conductor above it, hence 2 x yM
      // and the sum of the heights. At 10 m with a radius of 0.01 m the logarithm is ln(2000) =
      // 7.6. Heights must be above 0.
      p(r, c) = r == c ? factor * std::log(2 * a.yM / equivalentRadiusM(a))
                       : factor * std::log(std::hypot(a.xM - b.xM, a.yM + b.yM) / distanceM(a, b));
    }
  }
  return p;
}

// Keeps the first `kept` rows and columns and eliminates the rest, whose voltage drop or potential
// is zero. `kept` must not exceed the order, or the unsigned difference wraps. With one kept of
// [[4, 2], [2, 2]], x = 2 / 2 = 1 and the result is 4 - 2 x 1 = 2.
std::optional<ComplexMatrix> kronReduced(const ComplexMatrix& m, std::size_t kept) {
  const std::size_t n = m.order - kept;
  ComplexMatrix reduced(kept);
  for (std::size_t r = 0; r < kept; ++r) {
    for (std::size_t c = 0; c < kept; ++c) {
      reduced(r, c) = m(r, c);
    }
  }
  if (n == 0) {
    return reduced;
  }
  std::vector<Complex> g(n * n);
  std::vector<Complex> b(n * kept);
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < n; ++c) {
      g[r * n + c] = m(kept + r, kept + c);
    }
    for (std::size_t c = 0; c < kept; ++c) {
      b[r * kept + c] = m(kept + r, c);
    }
  }
  const std::optional<std::vector<Complex>> x = solvedColumns(g, n, b, kept);
  if (!x) {
    return std::nullopt;
  }
  for (std::size_t r = 0; r < kept; ++r) {
    for (std::size_t c = 0; c < kept; ++c) {
      for (std::size_t k = 0; k < n; ++k) {
        reduced(r, c) -= m(r, kept + k) * (*x)[k * kept + c];
      }
    }
  }
  return reduced;
}

std::optional<ComplexMatrix> inverse(const ComplexMatrix& m) {
  const std::size_t n = m.order;
  std::vector<Complex> identity(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    identity[i * n + i] = 1;
  }
  // Solving against the identity gives the inverse column by column, and a singular matrix comes
  // back as none.
  const std::optional<std::vector<Complex>> x = solvedColumns(m.values, n, identity, n);
  if (!x) {
    return std::nullopt;
  }
  ComplexMatrix result(n);
  result.values = *x;
  return result;
}

// Index 0 is the zero sequence, 1 the positive and 2 the negative, provided the rows come in the
// order a, b, c. With 0.6 on the diagonal and 0.2 everywhere else, the result is diagonal: 0.6 + 2
// x 0.2 = 1.0, then 0.6 - 0.2 = 0.4 twice.
ComplexMatrix sequenceMatrix(const ComplexMatrix& abc) {
  return product(product(componentsMatrix(true), abc), componentsMatrix(false));
}

// This element is the sum of the block's nine entries over 3, so the order of the phases does not
// affect it.
Complex zeroSequenceMutual(const ComplexMatrix& block) { return sequenceMatrix(block)(0, 0); }

std::optional<std::array<std::size_t, 3>> phaseOrder(const std::array<double, 3>& anglesDeg) {
  // a: the angle nearest 0, the larger of two as near.
  std::size_t a = 0;
  for (std::size_t i = 1; i < 3; ++i) {
    const double here = std::abs(normalisedDeg(anglesDeg[i]));
    const double best = std::abs(normalisedDeg(anglesDeg[a]));
    // The margin of 1e-9 keeps rounding from deciding a tie. For 60, -60 and 180 degrees, the
    // first two are equally near 0 and 60 becomes a; then -60 is b and 180 is c.
    if (here < best - 1e-9 ||
        (std::abs(here - best) <= 1e-9 && normalisedDeg(anglesDeg[i]) > normalisedDeg(anglesDeg[a]))) {
      a = i;
    }
  }
  std::optional<std::size_t> b;
  std::optional<std::size_t> c;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i == a) {
      continue;
    }
    if (sameAngle(anglesDeg[i], anglesDeg[a] - 120)) {
      b = i;
    } else if (sameAngle(anglesDeg[i], anglesDeg[a] + 120)) {
      c = i;
    }
  }
  // Both places must be filled, so a repeated angle fails: with 0, 120 and 120 nothing lies at
  // -120 and b stays empty.
  if (!b || !c) {
    return std::nullopt;
  }
  return std::array<std::size_t, 3>{a, *b, *c};
}

std::variant<LineConstants, LineConstantsProblem> lineConstants(std::span<const Conductor> set,
                                                                const EarthReturn& earth) {
  LineConstants constants;
  for (std::size_t i = 0; i < set.size(); ++i) {
    switch (lineRole(set[i])) {
      case LineRole::Phase:
        constants.phases.push_back(i);
        break;
      case LineRole::Grounded:
        constants.grounded.push_back(i);
        break;
      case LineRole::LeftOut:
        constants.leftOut.push_back(i);
        break;
    }
  }
  if (constants.phases.empty()) {
    return LineConstantsProblem{"no energised conductor (none has a voltage above 0)"};
  }
  // The phases go first because kronReduced keeps the leading rows.
  std::vector<std::size_t> members = constants.phases;
  members.insert(members.end(), constants.grounded.begin(), constants.grounded.end());
  std::optional<ComplexMatrix> z = kronReduced(seriesImpedances(set, members, earth), constants.phases.size());
  if (!z) {
    return LineConstantsProblem{"the grounded wires' impedances have no single solution"};
  }
  constants.zPhase = std::move(*z);
  // One grounded wire or phase outside the electric field is enough to leave yPhase empty; the
  // impedances are still returned.
  const bool overhead =
      std::all_of(members.begin(), members.end(), [&](std::size_t i) { return takesPartInElectricField(set[i]); });
  if (overhead) {
    const std::optional<ComplexMatrix> p = kronReduced(potentialCoefficients(set, members), constants.phases.size());
    // Reducing before inverting gives the phases' block of the full inverse, with the grounded
    // wires held at zero potential.
    std::optional<ComplexMatrix> capacitance = p ? inverse(*p) : std::nullopt;
    if (!capacitance) {
      return LineConstantsProblem{"the potential coefficients have no single solution"};
    }
    // F/m to S/km.
    const Complex toAdmittance{0, 2 * std::numbers::pi * earth.frequencyHz * 1000};
    // Multiplies by j w and by 1000 m/km: 9e-12 F/m at 60 Hz becomes about 3.4e-6 S/km.
    for (Complex& value : capacitance->values) {
      value *= toAdmittance;
    }
    constants.yPhase = std::move(capacitance);
  }
  addCircuits(set, constants);
  return constants;
}

}  // namespace quorvel
