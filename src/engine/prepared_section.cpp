#include "engine/prepared_section.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <span>
#include <variant>

#include "engine/cable_sheaths.h"
#include "engine/induced_currents.h"
#include "engine/section_lanes.h"
#include "engine/section_terms.h"

namespace quorvel {

namespace {

using Kind = SectionProblem::Kind;

bool allFinite(const Conductor& c) {
  return std::isfinite(c.xM) && std::isfinite(c.yM) && std::isfinite(c.amps) && std::isfinite(c.phaseDeg) &&
         std::isfinite(c.kvLineToLine) && std::isfinite(c.diameterM) && std::isfinite(c.bundleDiameterM) &&
         std::isfinite(c.resistanceOhmKm) && std::isfinite(c.gmrM) && std::isfinite(currentAngleDeg(c));
}

bool hasVoltage(const Conductor& c) { return c.kvLineToLine != 0; }

// The first problem of one conductor on its own; a diameter is needed for
// the electric field only when some conductor of the set has a voltage.
std::optional<Kind> problemOf(const Conductor& c, bool electric) {
  if (!allFinite(c)) {
    return Kind::NotFinite;
  }
  if (c.kvLineToLine < 0 || c.diameterM < 0 || c.bundleDiameterM < 0 || c.resistanceOhmKm < 0 || c.gmrM < 0) {
    return Kind::NegativeValue;
  }
  if (c.subconductors < 1) {
    return Kind::BadBundle;
  }
  if (c.subconductors > 1 && !(c.bundleDiameterM > 0)) {
    return Kind::NoBundleDiameter;
  }
  if (c.subconductors > 1 && c.diameterM > 0 &&
      !(c.bundleDiameterM * std::sin(std::numbers::pi / c.subconductors) > c.diameterM)) {
    return Kind::BadBundle;
  }
  if (const std::optional<Kind> kind = sheathOrOpenProblem(c)) {
    return kind;
  }
  // A sheath's radius is its diameter's; a conductor without a current
  // needs no impedance of its own.
  if (c.kvLineToLine == 0 && c.resistanceOhmKm > 0 && !(c.gmrM > 0) && !isSheath(c) && !c.open) {
    return Kind::NoGmr;
  }
  if (c.diameterM > 0 && c.gmrM > c.diameterM / 2) {
    return Kind::GmrBeyondRadius;
  }
  if (c.yM == 0 && c.kvLineToLine > 0 && !c.shielded) {
    return Kind::AtGround;
  }
  if (takesPartInElectricField(c)) {
    if (!(c.diameterM > 0)) {
      if (!electric) {
        return std::nullopt;
      }
      return Kind::NoDiameter;
    }
    if (c.yM <= outerRadius(c)) {
      return Kind::ReachesGround;
    }
  }
  return std::nullopt;
}

// The first pair of conductors at one place or overlapping, the later one
// first. Conductors without a diameter conflict only at one place; a
// sheath and its core (checked by coreProblem) do not conflict.
std::optional<SectionProblem> conflictAmong(std::span<const Conductor> conductors) {
  for (std::size_t j = 1; j < conductors.size(); ++j) {
    const Conductor& b = conductors[j];
    const double reachB = outerRadius(b);
    for (std::size_t i = 0; i < j; ++i) {
      const Conductor& a = conductors[i];
      if (isSheathOf(a, b) || isSheathOf(b, a)) {
        continue;
      }
      const double dx = a.xM - b.xM;
      const double dy = a.yM - b.yM;
      const double distSq = dx * dx + dy * dy;
      if (distSq == 0) {
        return SectionProblem{Kind::SamePlace, j, i};
      }
      const double reach = outerRadius(a) + reachB;
      if (outerRadius(a) > 0 && reachB > 0 && distSq <= reach * reach) {
        return SectionProblem{Kind::Overlapping, j, i};
      }
    }
  }
  return std::nullopt;
}

// Whether the lanes' sums stand for `at` at a point: a point the lanes
// take as above the ground, within the double range and outside every
// conductor. `at` itself answers the others.
bool lanesAnswer(double xM, double yM, bool inside) { return std::isfinite(xM * xM + yM * yM) && !(yM < 0) && !inside; }

// The field at lane k's point, as the sums of `at` end above the ground.
SectionField fieldOfLane(const SectionLanes& lanes, std::size_t k) {
  SectionField field;
  field.bx = {lanes.bxRe[k], lanes.bxIm[k]};
  field.by = {lanes.byRe[k], lanes.byIm[k]};
  field.magnetic = lanes.magnetic[k];
  if (!std::isfinite(field.magnetic.resultant)) {
    field.status = SectionField::Status::BeyondRange;
    return field;
  }
  const PhasorAxes& e = lanes.electric[k];
  field.electric =
      ElectricField{e.resultant, e.major, e.minor, {lanes.exRe[k], lanes.exIm[k]}, {lanes.eyRe[k], lanes.eyIm[k]}};
  if (!std::isfinite(e.resultant)) {
    field.status = SectionField::Status::BeyondRange;
  }
  return field;
}

using PointSums = FieldSums<double>;

// The fields of the finished sums; beyond the range when a resultant is
// not finite, no electric field below the ground.
SectionField fieldOfSums(const PointSums& sums, bool withElectric) {
  SectionField field;
  field.bx = {sums.bxRe, sums.bxIm};
  field.by = {sums.byRe, sums.byIm};
  field.magnetic = phasorAxes(field.bx, field.by);
  if (!std::isfinite(field.magnetic.resultant)) {
    field.status = SectionField::Status::BeyondRange;
    return field;
  }
  if (!withElectric) {
    field.electric = ElectricBelowGround{};
    return field;
  }
  const ElectricField electric = electricFieldOf({sums.exRe, sums.exIm}, {sums.eyRe, sums.eyIm});
  field.electric = electric;
  if (!std::isfinite(electric.resultantKvM)) {
    field.status = SectionField::Status::BeyondRange;
  }
  return field;
}

}  // namespace

double outerRadius(const Conductor& c) {
  const double r = c.diameterM / 2;
  if (!(r > 0)) {
    return 0;
  }
  return c.subconductors > 1 ? c.bundleDiameterM / 2 + r : r;
}

std::optional<SectionProblem> sectionProblem(std::span<const Conductor> conductors) {
  if (conductors.empty()) {
    return SectionProblem{Kind::NoConductor, 0, 0};
  }
  if (conductors.size() > kMostConductors) {
    // Named at the first conductor beyond the bound.
    return SectionProblem{Kind::TooMany, kMostConductors, 0};
  }
  const bool electric = std::any_of(conductors.begin(), conductors.end(), hasVoltage);
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    if (const std::optional<Kind> kind = problemOf(conductors[i], electric)) {
      return SectionProblem{*kind, i, 0};
    }
  }
  if (std::optional<SectionProblem> problem = coreProblem(conductors)) {
    return problem;
  }
  return conflictAmong(conductors);
}

SectionPreparation PreparedSection::prepare(std::span<const Conductor> conductors, double fallbackRadiusM) {
  if (const std::optional<SectionProblem> problem = sectionProblem(conductors)) {
    return *problem;
  }

  std::vector<Source> sources;
  sources.reserve(conductors.size());
  std::vector<ElectricConductor> electric;
  // Without a voltage anywhere every charge is 0: no conductor takes part.
  const bool anyVoltage = std::any_of(conductors.begin(), conductors.end(), hasVoltage);
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const Conductor& c = conductors[i];
    // A negative current is the phasor turned half a cycle: it flows the
    // other way.
    const double phaseRad = currentAngleDeg(c) * (std::numbers::pi / 180);
    const double outer = outerRadius(c);
    const double inside = outer > 0 ? outer : fallbackRadiusM;
    sources.push_back({c.xM, c.yM, 2 * c.amps * std::cos(phaseRad), 2 * c.amps * std::sin(phaseRad), inside * inside});
    if (anyVoltage && takesPartInElectricField(c)) {
      electric.push_back({static_cast<int>(i + 1), c.xM, c.yM, c.phaseDeg, c.kvLineToLine, c.diameterM, c.subconductors,
                          c.bundleDiameterM});
    }
  }
  ElectricPreparation prepared = PreparedElectricPole::prepare(electric, ChargeSolver::Cholesky);
  if (std::holds_alternative<ElectricPoleProblem>(prepared)) {
    // Every other problem is ruled out above.
    return SectionProblem{Kind::Singular, 0, 0};
  }
  const std::span<const LineCharge> charges = std::get<PreparedElectricPole>(prepared).charges();
  for (const LineCharge& charge : charges) {
    Source& s = sources[static_cast<std::size_t>(charge.slot - 1)];
    const std::complex<double> coefficient = fieldCoefficientKv(charge.coulombsPerM);
    s.chargeKvRe = coefficient.real();
    s.chargeKvIm = coefficient.imag();
    s.electric = true;
  }
  return PreparedSection(std::move(sources), std::vector<LineCharge>(charges.begin(), charges.end()));
}

SectionField PreparedSection::at(double xM, double yM) const {
  // A point so far out that its distances squared pass the double range has
  // a field beyond the range too, however small it would be.
  if (!std::isfinite(xM * xM + yM * yM)) {
    SectionField field;
    field.status = SectionField::Status::BeyondRange;
    return field;
  }
  // Below the ground the conductors give no electric field.
  return yM < 0 ? sum<false>(xM, yM) : sum<true>(xM, yM);
}

void PreparedSection::atPoints(std::span<const double> x, std::span<const double> y,
                               std::span<SectionField> fields) const {
  const std::size_t count = fields.size();
  std::size_t first = 0;
  SectionLanes lanes;
  for (; first + kSectionLanes <= count; first += kSectionLanes) {
    sumSectionLanes(sources_, &x[first], &y[first], lanes);
    for (std::size_t k = 0; k < kSectionLanes; ++k) {
      const std::size_t i = first + k;
      fields[i] = lanesAnswer(x[i], y[i], lanes.inside[k]) ? fieldOfLane(lanes, k) : at(x[i], y[i]);
    }
  }
  for (; first < count; ++first) {
    fields[first] = at(x[first], y[first]);
  }
}

// Each field's terms are summed in the order of the conductors, as each
// field alone would sum them, so the figures do not depend on the pass
// being shared. A point inside a conductor that takes part in the electric
// field is inside it for the magnetic test first (the same radius, and
// `<=`), so the electric sum needs no test of its own.
template <bool withElectric>
SectionField PreparedSection::sum(double xM, double yM) const {
  PointSums sums;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const Source& s = sources_[i];
    const double dx = xM - s.xM;
    const double dy = s.yM - yM;
    const double dxSq = dx * dx;
    const double distSq = dxSq + dy * dy;
    if (distSq <= s.insideRadiusSq) {
      SectionField field;
      field.status = SectionField::Status::InsideConductor;
      field.conductor = i;
      return field;
    }
    addCurrentTerm(sums, s, dx, dy, distSq);
    if (withElectric && s.electric) {
      addChargeTerm(sums, s, yM, dx, dxSq, dy, distSq);
    }
  }
  return fieldOfSums(sums, withElectric);
}

std::string describeSectionProblem(const SectionProblem& problem, const std::function<std::string(std::size_t)>& name) {
  const std::string one = name(problem.conductor);
  switch (problem.kind) {
    case Kind::NoConductor:
      return "no conductor";
    case Kind::TooMany:
      return "more than " + std::to_string(kMostConductors) + " conductors";
    case Kind::NotFinite:
      return one + " has a value that is not a finite number";
    case Kind::NegativeValue:
      return one + " has a voltage or length below zero";
    case Kind::NoDiameter:
      return one +
             " has no diameter (column diameter): every conductor above the ground needs one for the electric field";
    case Kind::AtGround:
      return one + " is energised at height 0 (column y): it must be above or below the ground";
    case Kind::NoBundleDiameter:
      return one + " has more than one subconductor (column bundle) but no bundle diameter (column bundle_diameter)";
    case Kind::BadBundle:
      return one + " has a bundle whose subconductors touch (columns diameter, bundle, bundle_diameter)";
    case Kind::ReachesGround:
      return one + " reaches the ground: its height (column y) is not above its radius";
    case Kind::SamePlace:
      return one + " stands at the same place (columns x, y) as " + name(problem.other);
    case Kind::Overlapping:
      return one + " touches or overlaps " + name(problem.other) + " (columns x, y, diameter)";
    case Kind::Singular:
      return "the conductors' potential coefficients have no single solution";
    case Kind::NoGmr:
      return one +
             " is grounded with a resistance (column resistance) but has no geometric mean radius (column gmr): its "
             "earth-return impedance needs one";
    case Kind::GmrBeyondRadius:
      return one + " has a geometric mean radius (column gmr) larger than its radius (column diameter)";
    case Kind::NoCore:
    case Kind::CoreNotCable:
    case Kind::SheathNotAtCore:
    case Kind::SheathWithinCore:
    case Kind::SecondSheath:
    case Kind::NoBonding:
    case Kind::BondingWithoutSheath:
    case Kind::SheathResistance:
    case Kind::SheathShape:
    case Kind::GivenSheathCurrent:
    case Kind::OpenCarrying:
      return describeSheathProblem(problem, name);
  }
  return {};
}

}  // namespace quorvel
