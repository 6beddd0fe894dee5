#include "phasing/phasing_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <variant>

#include "engine/electric_field.h"
#include "engine/prepared_section.h"

namespace quorvel::phasing {

namespace {

// What a point's field is made of: the X and Y phasors of both fields.
struct PointPhasors {
  std::complex<double> bx, by, ex, ey;
  bool magnetic = false;
  bool electric = false;
};

// The magnetic field of a set of conductors at every point, induced
// currents solved. Every conductor is taken as shielded, so that preparing
// the section solves no charges: the electric field comes apart, from
// electricPoles.
std::vector<PointPhasors> magneticAt(std::vector<Conductor> conductors, const SearchRequest& request) {
  if (anyInduced(conductors) && !solveInducedCurrents(conductors, request.earth)) {
    throw std::runtime_error("the grounded wires' earth-return impedances have no single solution");
  }
  for (Conductor& c : conductors) {
    c.shielded = true;
  }
  SectionPreparation prepared = PreparedSection::prepare(conductors, request.fallbackRadiusM);
  if (const auto* problem = std::get_if<SectionProblem>(&prepared)) {
    throw std::runtime_error("the conductors of the phasing search cannot be prepared: " +
                             describeSectionProblem(*problem, [&](std::size_t i) {
                               if (request.conductorNamed) {
                                 return request.conductorNamed(i);
                               }
                               return conductors[i].name.empty() ? "conductor " + std::to_string(i + 1)
                                                                 : "conductor \"" + conductors[i].name + "\"";
                             }));
  }
  const PreparedSection& section = std::get<PreparedSection>(prepared);
  std::vector<PointPhasors> result;
  result.reserve(request.points.size());
  for (const std::array<double, 2>& point : request.points) {
    const SectionField field = section.at(point[0], point[1]);
    PointPhasors phasors;
    if (field.status == SectionField::Status::Ok) {
      phasors.magnetic = true;
      phasors.bx = field.bx;
      phasors.by = field.by;
    }
    result.push_back(phasors);
  }
  return result;
}

// Adds the electric field of a pole at every point that has a magnetic
// field (elsewhere the point lies inside a conductor).
void addElectric(std::vector<PointPhasors>& phasors, const PreparedElectricPole& pole, const SearchRequest& request) {
  for (std::size_t p = 0; p < phasors.size(); ++p) {
    if (!phasors[p].magnetic) {
      continue;
    }
    const ElectricPointField field = pole.at(request.points[p][0], request.points[p][1]);
    if (const auto* electric = std::get_if<ElectricField>(&field)) {
      phasors[p].electric = true;
      phasors[p].ex = electric->horizontalKvM;
      phasors[p].ey = electric->verticalKvM;
    }
  }
}

// The conductors that take part in the electric field, as PreparedSection
// gives them to it (each one's slot its index plus 1), and each
// conductor's place among them, or none.
struct ElectricSet {
  std::vector<ElectricConductor> conductors;
  std::vector<std::optional<std::size_t>> placeOf;
};

ElectricSet electricSet(std::span<const Conductor> conductors) {
  ElectricSet set;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const Conductor& c = conductors[i];
    if (!takesPartInElectricField(c)) {
      set.placeOf.emplace_back();
      continue;
    }
    set.placeOf.emplace_back(set.conductors.size());
    set.conductors.push_back({static_cast<int>(i + 1), c.xM, c.yM, c.phaseDeg, c.kvLineToLine, c.diameterM,
                              c.subconductors, c.bundleDiameterM});
  }
  return set;
}

// The electric poles of the search, from one factorisation: first that of
// the conductors outside the circuits at their voltages, the circuit
// conductors at 0 V; then, for each circuit conductor in the order of the
// circuits, that of 1 kV to ground at 0 deg on it alone (a column of the
// inverse of the potential coefficients).
std::vector<PreparedElectricPole> electricPoles(const SearchRequest& request) {
  const ElectricSet set = electricSet(request.conductors);
  std::vector<bool> inCircuit(request.conductors.size());
  for (const Circuit& circuit : request.circuits) {
    for (const std::size_t i : circuit.conductors) {
      inCircuit[i] = true;
    }
  }
  std::vector<std::vector<std::complex<double>>> voltages;
  std::vector<std::complex<double>>& fixed = voltages.emplace_back(set.conductors.size());
  for (std::size_t i = 0; i < request.conductors.size(); ++i) {
    const Conductor& c = request.conductors[i];
    if (set.placeOf[i] && !inCircuit[i]) {
      fixed[*set.placeOf[i]] = std::polar(c.kvLineToLine / std::numbers::sqrt3, c.phaseDeg * (std::numbers::pi / 180));
    }
  }
  for (const Circuit& circuit : request.circuits) {
    for (const std::size_t k : circuit.conductors) {
      std::vector<std::complex<double>>& unit = voltages.emplace_back(set.conductors.size());
      if (set.placeOf[k]) {
        unit[*set.placeOf[k]] = 1;
      }
    }
  }
  auto prepared = PreparedElectricPole::prepareForVoltages(set.conductors, voltages);
  if (std::holds_alternative<ElectricPoleProblem>(prepared)) {
    throw std::runtime_error("the electric field of the phasing search's conductors cannot be prepared");
  }
  return std::get<std::vector<PreparedElectricPole>>(std::move(prepared));
}

// The square of a field's value, from its phasors xr + j xi and yr + j yi:
// the resultant's, or the major axis' from |x^2 + y^2|.
double valueSquared(double xr, double xi, double yr, double yi, FieldValue value) {
  const double resultantSq = xr * xr + xi * xi + yr * yr + yi * yi;
  if (value == FieldValue::Resultant) {
    return resultantSq;
  }
  const double re = xr * xr - xi * xi + yr * yr - yi * yi;
  const double im = 2 * (xr * xi + yr * yi);
  return (resultantSq + std::sqrt(re * re + im * im)) / 2;
}

// The search's working form: at each point it keeps, the components the
// objective needs, as plain doubles (bx re, bx im, by re, by im, then the
// same of the electric field for Both).
class Search {
 public:
  Search(const SearchRequest& request, SearchResult& result, const SearchProgress& progress)
      : request_(request), result_(result), progress_(progress) {}

  void run() {
    if (request_.circuits.empty()) {
      return;
    }
    poles_ = electricPoles(request_);
    const std::vector<PointPhasors> fixed = fixedPhasors();
    choosePoints(fixed);
    if (points_.empty()) {
      return;
    }
    result_.found = true;
    fixed_ = components(fixed);
    formCircuitSums();
    scale();
    result_.presentObjective = objectiveOf(result_.present);
    result_.best.clear();
    code_.assign(request_.circuits.size(), 0);
    partial_.assign(request_.circuits.size(), std::vector<double>(fixed_.size()));
    descend(0, fixed_);
    if (progress_) {
      progress_(result_.arrangements, result_.arrangements);
    }
  }

  // The objective of one arrangement, every point summed.
  [[nodiscard]] double objectiveOf(const ArrangementCode& code) {
    std::vector<double> sum = fixed_;
    for (std::size_t c = 0; c < code.size(); ++c) {
      const std::vector<double>& add = sums_[c][code[c]];
      for (std::size_t i = 0; i < sum.size(); ++i) {
        sum[i] += add[i];
      }
    }
    std::vector<double> zero(sum.size());
    return std::sqrt(leafSquared(sum.data(), zero.data(), std::numeric_limits<double>::infinity()));
  }

 private:
  // The field of the conductors that belong to no circuit.
  [[nodiscard]] std::vector<PointPhasors> fixedPhasors() const {
    std::vector<PointPhasors> fixed = magneticAt(zeroed(), request_);
    addElectric(fixed, poles_.front(), request_);
    return fixed;
  }

  // The set with every circuit conductor carrying nothing, for the
  // magnetic field. Its voltage stays: the section is prepared with every
  // conductor shielded, so no voltage enters the field, and an energised
  // conductor keeps the rules of one (a resistance without a gmr is
  // refused only for a grounded wire).
  [[nodiscard]] std::vector<Conductor> zeroed() const {
    std::vector<Conductor> set(request_.conductors.begin(), request_.conductors.end());
    for (const Circuit& circuit : request_.circuits) {
      for (const std::size_t i : circuit.conductors) {
        set[i].amps = 0;
        set[i].phaseDeg = 0;
      }
    }
    return set;
  }

  // The set with no current in any conductor but those induced, which
  // are solved afresh: 1 A on one conductor of it gives that conductor's
  // field per ampere, with the currents it induces.
  [[nodiscard]] std::vector<Conductor> silent() const {
    std::vector<Conductor> set(request_.conductors.begin(), request_.conductors.end());
    for (Conductor& c : set) {
      c.amps = 0;
      c.phaseDeg = 0;
    }
    return set;
  }

  // The points the objective is taken over, and what each counts of.
  void choosePoints(const std::vector<PointPhasors>& fixed) {
    for (std::size_t p = 0; p < fixed.size(); ++p) {
      const bool used = request_.objective == Objective::Electric ? fixed[p].electric : fixed[p].magnetic;
      if (used) {
        points_.push_back(p);
        electricAt_.push_back(fixed[p].electric);
      }
    }
    stride_ = request_.objective == Objective::Both ? 8 : 4;
  }

  // Appends a point's phasors in the search's layout; the electric ones of
  // a point without an electric field are left at 0.
  void append(std::vector<double>& to, const PointPhasors& f, bool electric) const {
    const auto put = [&to](std::complex<double> x, std::complex<double> y) {
      to.insert(to.end(), {x.real(), x.imag(), y.real(), y.imag()});
    };
    if (request_.objective != Objective::Electric) {
      put(f.bx, f.by);
    }
    if (request_.objective != Objective::Magnetic) {
      put(electric ? f.ex : std::complex<double>(), electric ? f.ey : std::complex<double>());
    }
  }

  [[nodiscard]] std::vector<double> components(const std::vector<PointPhasors>& all) const {
    std::vector<double> result;
    result.reserve(points_.size() * stride_);
    for (std::size_t i = 0; i < points_.size(); ++i) {
      append(result, all[points_[i]], electricAt_[i]);
    }
    return result;
  }

  // Each circuit conductor's field per unit current and voltage, then each
  // circuit's sum for each of its assignments.
  void formCircuitSums() {
    sums_.resize(request_.circuits.size());
    std::size_t pole = 0;  // the fixed conductors' pole; each circuit conductor's follows
    for (std::size_t c = 0; c < request_.circuits.size(); ++c) {
      const Circuit& circuit = request_.circuits[c];
      const CircuitPhases& phases = result_.phases[c];
      std::vector<std::vector<PointPhasors>> unit;
      for (const std::size_t k : circuit.conductors) {
        std::vector<Conductor> set = silent();
        set[k].amps = 1;
        unit.push_back(magneticAt(std::move(set), request_));
        addElectric(unit.back(), poles_[++pole], request_);
      }
      for (const Assignment& assignment : phases.assignments) {
        std::vector<PointPhasors> sum(request_.points.size());
        for (std::size_t i = 0; i < circuit.conductors.size(); ++i) {
          const Phase& phase = phases.kinds[assignment[i]];
          const double angle = phase.phaseDeg * (std::numbers::pi / 180);
          const std::complex<double> current = std::polar(phase.amps, angle);
          const std::complex<double> voltage = std::polar(phase.kvLineToLine / std::numbers::sqrt3, angle);
          for (const std::size_t p : points_) {
            sum[p].bx += unit[i][p].bx * current;
            sum[p].by += unit[i][p].by * current;
            sum[p].ex += unit[i][p].ex * voltage;
            sum[p].ey += unit[i][p].ey * voltage;
          }
        }
        sums_[c].push_back(components(sum));
      }
    }
  }

  // For Both, each field over its limit, so that the objective is the
  // larger ratio.
  void scale() {
    if (request_.objective != Objective::Both) {
      return;
    }
    const auto divide = [this](std::vector<double>& values) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] /= i % 8 < 4 ? request_.limitMg : request_.limitKvM;
      }
    };
    divide(fixed_);
    for (std::vector<std::vector<double>>& circuit : sums_) {
      for (std::vector<double>& sum : circuit) {
        divide(sum);
      }
    }
  }

  // The objective squared of the sum of `a` and `b` at every point, or
  // `bound` or more as soon as one point reaches it.
  [[nodiscard]] double pointSquared(const double* a, const double* b, std::size_t p) const {
    const double* x = a + p * stride_;
    const double* y = b + p * stride_;
    double squared = valueSquared(x[0] + y[0], x[1] + y[1], x[2] + y[2], x[3] + y[3], request_.value);
    if (stride_ == 8) {
      squared = std::max(squared, valueSquared(x[4] + y[4], x[5] + y[5], x[6] + y[6], x[7] + y[7], request_.value));
    }
    return squared;
  }

  // The objective squared of the sum of `a` and `b` at every point, or
  // `bound` or more as soon as one point reaches it. The point that reached
  // the bound last is looked at first: the arrangements that follow one
  // another differ in one circuit, and mostly peak at the same point.
  [[nodiscard]] double leafSquared(const double* a, const double* b, double bound) {
    double highest = pointSquared(a, b, hot_);
    if (highest >= bound) {
      return highest;
    }
    const std::size_t n = points_.size();
    for (std::size_t p = 0; p < n; ++p) {
      highest = std::max(highest, pointSquared(a, b, p));
      if (highest >= bound) {
        hot_ = p;
        return highest;
      }
    }
    return highest;
  }

  void descend(std::size_t level, const std::vector<double>& before) {
    const std::vector<std::vector<double>>& sums = sums_[level];
    if (level + 1 == sums_.size()) {
      for (std::size_t a = 0; a < sums.size(); ++a) {
        const double bound =
            result_.best.size() < request_.best ? std::numeric_limits<double>::infinity() : bestSquared_.back();
        const double squared = leafSquared(before.data(), sums[a].data(), bound);
        if (squared < bound) {
          code_[level] = a;
          keep(squared);
        }
      }
      done_ += sums.size();
      if (progress_ && done_ - reported_ >= kProgressEvery) {
        reported_ = done_;
        progress_(done_, result_.arrangements);
      }
      return;
    }
    std::vector<double>& partial = partial_[level];
    for (std::size_t a = 0; a < sums.size(); ++a) {
      const std::vector<double>& add = sums[a];
      for (std::size_t i = 0; i < partial.size(); ++i) {
        partial[i] = before[i] + add[i];
      }
      code_[level] = a;
      descend(level + 1, partial);
    }
  }

  // Keeps the arrangement of code_ among the best when it stands for its
  // class; the best stay in order, an earlier code first among equals.
  void keep(double squared) {
    if (!standsForItsClass(result_.phases, result_.relabellings, code_)) {
      return;
    }
    const auto at = std::upper_bound(bestSquared_.begin(), bestSquared_.end(), squared);
    const auto index = at - bestSquared_.begin();
    bestSquared_.insert(at, squared);
    result_.best.insert(result_.best.begin() + index, RankedArrangement{code_, std::sqrt(squared)});
    if (result_.best.size() > request_.best) {
      result_.best.pop_back();
      bestSquared_.pop_back();
    }
  }

  static constexpr std::uint64_t kProgressEvery = 1 << 16;

  const SearchRequest& request_;
  SearchResult& result_;
  const SearchProgress& progress_;
  std::vector<PreparedElectricPole> poles_;  // as electricPoles makes them
  std::vector<std::size_t> points_;          // the indices of the points kept
  std::vector<bool> electricAt_;             // whether each kept point has an electric field
  std::size_t stride_ = 4;
  std::vector<double> fixed_;
  std::vector<std::vector<std::vector<double>>> sums_;  // [circuit][assignment][point x component]
  std::vector<std::vector<double>> partial_;            // the sum of the circuits up to each level
  ArrangementCode code_;
  std::vector<double> bestSquared_;
  std::size_t hot_ = 0;  // the point that last showed an arrangement is not among the best
  std::uint64_t done_ = 0;
  std::uint64_t reported_ = 0;
};

// The phases of the conductors outside the circuits that carry a current
// or stand at a voltage of their own (not induced): a relabelling must
// leave them where they are.
std::vector<double> fixedAngles(const SearchRequest& request) {
  std::vector<bool> inCircuit(request.conductors.size());
  for (const Circuit& circuit : request.circuits) {
    for (const std::size_t i : circuit.conductors) {
      inCircuit[i] = true;
    }
  }
  std::vector<double> angles;
  for (std::size_t i = 0; i < request.conductors.size(); ++i) {
    const Conductor& c = request.conductors[i];
    if (!inCircuit[i] && !c.induced && (c.amps != 0 || c.kvLineToLine != 0)) {
      angles.push_back(c.phaseDeg);
    }
  }
  return angles;
}

}  // namespace

std::optional<std::string> searchRefusal(std::span<const Conductor> conductors, std::span<const Circuit> circuits,
                                         std::size_t points) {
  if (circuits.empty()) {
    return "no circuit to rephase: give the conductors of each circuit the same label in the column circuit";
  }
  for (const Circuit& circuit : circuits) {
    if (circuit.conductors.size() > kMostCircuitConductors) {
      return "circuit \"" + circuit.name + "\" has " + std::to_string(circuit.conductors.size()) +
             " conductors, more than the " + std::to_string(kMostCircuitConductors) + " a circuit may have";
    }
  }
  const std::uint64_t arrangements = arrangementCount(conductors, circuits);
  if (arrangements > kMostArrangements) {
    return (arrangements == std::numeric_limits<std::uint64_t>::max() ? std::string("more than 2^64")
                                                                      : std::to_string(arrangements)) +
           " arrangements of the phases: more than the " + std::to_string(kMostArrangements) +
           " (nine circuits of three phases) an exhaustive search goes through";
  }
  const std::uint64_t kept = std::max<std::size_t>(points, 1);
  if (arrangements > kMostArrangementPoints / kept) {
    return std::to_string(arrangements) + " arrangements at " + std::to_string(points) + " points: more than the " +
           std::to_string(kMostArrangementPoints) +
           " arrangement-points an exhaustive search goes through (give fewer points, or --row)";
  }
  std::uint64_t assignments = 0;
  for (const Circuit& circuit : circuits) {
    assignments += arrangementCount(conductors, std::span<const Circuit>(&circuit, 1));
  }
  if (assignments > kMostAssignmentPoints / kept) {
    return std::to_string(assignments) + " assignments of the circuits at " + std::to_string(points) +
           " points: more than the " + std::to_string(kMostAssignmentPoints) +
           " sums of a circuit at a point the search keeps (give fewer points, or --row)";
  }
  return std::nullopt;
}

SearchResult searchPhasing(const SearchRequest& request, const SearchProgress& progress) {
  SearchResult result;
  result.phases = circuitPhases(request.conductors, request.circuits);
  result.relabellings = commonRelabellings(result.phases, !anyInduced(request.conductors), fixedAngles(request));
  result.arrangements = arrangementCount(request.conductors, request.circuits);
  result.counted = result.arrangements / std::max<std::size_t>(result.relabellings.size(), 1);
  for (const CircuitPhases& phases : result.phases) {
    result.present.push_back(phases.present);
  }
  Search search(request, result, progress);
  search.run();
  return result;
}

std::optional<double> objectiveOf(std::span<const PointFigures> figures, const SearchRequest& request) {
  std::optional<double> highest;
  const auto count = [&highest](double value) { highest = std::max(highest.value_or(value), value); };
  for (const PointFigures& f : figures) {
    const bool magnetic = f.magnetic && request.objective != Objective::Electric;
    const bool electric = f.electric && request.objective != Objective::Magnetic;
    const bool both = request.objective == Objective::Both;
    if (magnetic) {
      count(both ? f.magneticMg / request.limitMg : f.magneticMg);
    }
    if (electric) {
      count(both ? f.electricKvM / request.limitKvM : f.electricKvM);
    }
  }
  return highest;
}

std::vector<PointFigures> arrangementFigures(const SearchRequest& request,
                                             std::span<const Conductor> arrangedConductors) {
  std::vector<Conductor> set(arrangedConductors.begin(), arrangedConductors.end());
  if (anyInduced(set) && !solveInducedCurrents(set, request.earth)) {
    throw std::runtime_error("the grounded wires' earth-return impedances have no single solution");
  }
  SectionPreparation prepared = PreparedSection::prepare(set, request.fallbackRadiusM);
  if (std::holds_alternative<SectionProblem>(prepared)) {
    throw std::runtime_error("the rephased conductors cannot be prepared");
  }
  const PreparedSection& section = std::get<PreparedSection>(prepared);
  std::vector<PointFigures> figures;
  for (const std::array<double, 2>& point : request.points) {
    const SectionField field = section.at(point[0], point[1]);
    PointFigures f;
    if (field.status == SectionField::Status::Ok) {
      f.magnetic = true;
      f.magneticMg = request.value == FieldValue::Max ? field.magnetic.major : field.magnetic.resultant;
      if (const auto* electric = std::get_if<ElectricField>(&field.electric)) {
        f.electric = true;
        f.electricKvM = request.value == FieldValue::Max ? electric->maxKvM : electric->resultantKvM;
      }
    }
    figures.push_back(f);
  }
  return figures;
}

ArrangementCode closestToPresent(const SearchResult& result, const ArrangementCode& code) {
  ArrangementCode closest = code;
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  for (const Relabelling& relabelling : result.relabellings) {
    const ArrangementCode candidate = relabelled(result.phases, relabelling, code);
    std::size_t moved = 0;
    for (std::size_t c = 0; c < candidate.size(); ++c) {
      const Assignment& now = result.phases[c].assignments[result.present[c]];
      const Assignment& then = result.phases[c].assignments[candidate[c]];
      for (std::size_t i = 0; i < now.size(); ++i) {
        moved += now[i] != then[i] ? 1 : 0;
      }
    }
    if (moved < fewest || (moved == fewest && candidate < closest)) {
      fewest = moved;
      closest = candidate;
    }
  }
  return closest;
}

}  // namespace quorvel::phasing
