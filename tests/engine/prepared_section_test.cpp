/*
 * Checks the field engine for parallel conductors crossing a vertical plane, mostly by comparing
 * it with formulas worked out separately here. A test hands a list of conductors to
 * PreparedSection::prepare, whose result holds either a prepared section or the problem that
 * refused it. The prepared section is then asked for the field at a point, and the status of that
 * answer is looked at before its values are trusted. Random sections are compared with Biot-Savart
 * and image charges, and a pole with the single-precision solver. Hand-sized cases cover ground
 * level, conductor interiors, huge distances and refusals.
 */
#include "engine/prepared_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <variant>
#include <vector>

#include "engine/electric_slots.h"
#include "engine/field_solver.h"
#include "engine/pole_conductors.h"
#include "engine/step_magnitudes.h"
#include "model/line_model.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

using Complex = std::complex<double>;

// The textbook forms, written apart from the engine: Biot-Savart for long
// straight currents, and image charges with Maxwell's potential
// coefficients solved by Gauss-Jordan elimination.
struct Reference {
  // A std::complex starts at zero, so referenceField can add into a fresh Reference. With no
  // overhead conductor, ex and ey simply stay 0.
  Complex bx, by;  // mG, RMS
  Complex ex, ey;  // kV/m, RMS
};

// Together with kMilligaussPerTesla this makes mu0 / (2 pi) equal 2 mG m/A, so a long wire gives 2
// I / d in mG.
constexpr double kMu0 = 4e-7 * std::numbers::pi;
// Its value drops out of the electric field: referenceCharges divides the coefficients by it, so
// the charges scale with it, and referenceField divides the charges by it again.
constexpr double kEps0 = 8.8541878188e-12;
constexpr double kMilligaussPerTesla = 1e7;

// std::polar needs a magnitude of zero or more, which the currents and voltages of randomSection
// keep.
Complex phasor(double magnitude, double degrees) { return std::polar(magnitude, degrees * std::numbers::pi / 180); }

// Replaces a bundle by the single wire with the same self potential coefficient: the Nth root of N
// r a^(N-1), with a the radius of the bundle circle. Two subconductors of r = 0.014 m on a = 0.2 m
// give sqrt(2 * 0.014 * 0.2), about 0.075 m.
double equivalentRadius(const Conductor& c) {
  const double r = c.diameterM / 2;
  if (c.subconductors == 1) {
    return r;
  }
  const double a = c.bundleDiameterM / 2;
  return std::pow(c.subconductors * r * std::pow(a, c.subconductors - 1), 1.0 / c.subconductors);
}

// Solves P q = V for the line charges in C/m. Column n of each row holds the voltage, so row
// operations carry the right-hand side along. An empty list gives an empty result.
std::vector<Complex> referenceCharges(const std::vector<Conductor>& overhead) {
  const std::size_t n = overhead.size();
  std::vector<std::vector<Complex>> m(n, std::vector<Complex>(n + 1));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const Conductor& a = overhead[i];
      const Conductor& b = overhead[j];
      // The diagonal needs its own form, since a conductor's distance to itself is 0 and the ratio
      // would divide by it. Elsewhere the ratio is the distance to the other's image over the
      // distance to the other itself.
      const double p = i == j ? std::log(2 * a.yM / equivalentRadius(a))
                              : std::log(std::hypot(a.xM - b.xM, a.yM + b.yM) / std::hypot(a.xM - b.xM, a.yM - b.yM));
      m[i][j] = p / (2 * std::numbers::pi * kEps0);
    }
    // Line-to-line kV becomes line-to-ground volts: 115 kV gives 115000 / sqrt(3), about 66395 V.
    m[i][n] = phasor(overhead[i].kvLineToLine * 1000 / std::sqrt(3.0), overhead[i].phaseDeg);
  }
  for (std::size_t k = 0; k < n; ++k) {
    // Taking the largest entry left in the column as the pivot keeps the factors at 1 or less in
    // the rows below, which limits rounding growth.
    std::size_t pivot = k;
    for (std::size_t r = k + 1; r < n; ++r) {
      if (std::abs(m[r][k]) > std::abs(m[pivot][k])) {
        pivot = r;
      }
    }
    std::swap(m[k], m[pivot]);
    for (std::size_t r = 0; r < n; ++r) {
      if (r != k) {
        // Taken before the inner loop, because that loop's first step overwrites m[r][k].
        const Complex f = m[r][k] / m[k][k];
        // Starting at k is enough: earlier rounds have already cleared row k to the left of it.
        for (std::size_t c = k; c <= n; ++c) {
          m[r][c] -= f * m[k][c];
        }
      }
    }
  }
  std::vector<Complex> q(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Rows above and below each pivot were cleared, so the matrix is diagonal and no back
    // substitution is needed.
    q[i] = m[i][n] / m[i][i];
  }
  return q;
}

// Sums phasors, not magnitudes, so that currents and voltages of different phase cancel as they
// should. The point must not lie on a conductor, where d2 is 0.
Reference referenceField(const std::vector<Conductor>& conductors, double x, double y) {
  Reference f;
  std::vector<Conductor> overhead;
  for (const Conductor& c : conductors) {
    const double dx = x - c.xM;
    const double dy = y - c.yM;
    const double d2 = dx * dx + dy * dy;
    const Complex b = phasor(c.amps, c.phaseDeg) * kMu0 / (2 * std::numbers::pi * d2) * kMilligaussPerTesla;
    // The field circles the wire: (-dy, dx) is the offset turned a quarter counterclockwise, and
    // dividing by d2 leaves 1 / d.
    f.bx += -dy * b;
    f.by += dx * b;
    // Buried and shielded conductors add to the magnetic field only. Grounded ones at 0 kV must
    // stay in, because the charge induced on them changes the electric field.
    if (c.yM > 0 && !c.shielded) {
      overhead.push_back(c);
    }
  }
  const std::vector<Complex> q = referenceCharges(overhead);
  for (std::size_t i = 0; i < overhead.size(); ++i) {
    const Conductor& c = overhead[i];
    const Complex k = q[i] / (2 * std::numbers::pi * kEps0) / 1000.0;
    const double dx = x - c.xM;
    const double dy = y - c.yM;
    // Height above the image, which lies at -yM with the opposite charge, hence the subtractions
    // below. At y = 0 the two distances are equal and ex cancels, as a conducting ground requires.
    const double iy = y + c.yM;
    f.ex += k * (dx / (dx * dx + dy * dy) - dx / (dx * dx + iy * iy));
    f.ey += k * (dy / (dx * dx + dy * dy) - iy / (dx * dx + iy * iy));
  }
  return f;
}

// A random section of n conductors on a loose lattice, so that none
// overlap: heights 6 to 40 m and a few cables below the ground, single
// conductors and bundles, energised and grounded.
std::vector<Conductor> randomSection(std::size_t n, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Conductor> section;
  // Nearly square lattice: 26 conductors take 6 columns, 10 m apart, and fill rows 0 to 4.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (std::size_t i = 0; i < n; ++i) {
    Conductor c;
    const bool underground = unit(random) < 0.1;
    c.xM = -30 + 60.0 * static_cast<double>(i % columns) / static_cast<double>(columns) +
           (underground ? 0 : unit(random) * 0.5);
    c.yM = underground
               ? -1 - 3.0 * static_cast<double>(i / columns) / static_cast<double>(columns)
               : 6 + 34.0 * static_cast<double>(i / columns) / static_cast<double>(columns) + unit(random) * 0.5;
    c.amps = unit(random) < 0.2 ? 0 : 2000 * unit(random);
    c.phaseDeg = 360 * unit(random) - 180;
    const double kvs[] = {0, 12.47, 115, 230, 500};
    // The remainder keeps the index within the table even if a draw rounds up to 1.
    c.kvLineToLine = kvs[static_cast<std::size_t>(unit(random) * 5) % 5];
    c.diameterM = 0.01 + 0.03 * unit(random);
    // Gives 2 to 4 subconductors; cables below the ground stay single.
    c.subconductors = !underground && unit(random) < 0.3 ? 2 + static_cast<int>(unit(random) * 3) : 1;
    c.bundleDiameterM = c.subconductors > 1 ? 0.3 + 0.2 * unit(random) : 0;
    section.push_back(c);
  }
  // Spread so that bundles on neighbouring lattice places never touch.
  for (Conductor& c : section) {
    // Columns are 60 / columns metres apart, so past 30 of them the step would drop under 2 m; the
    // factor holds it there. Up to 900 conductors it is 1.
    c.xM *= std::max(1.0, static_cast<double>(columns) / 30.0);
  }
  return section;
}

// FAIL returns from a void function only, so a refusal is recorded with ADD_FAILURE and a section
// of one default conductor is returned to let the test run on.
PreparedSection preparedOrFail(const std::vector<Conductor>& conductors) {
  SectionPreparation prepared = PreparedSection::prepare(conductors, 0.01);
  if (const auto* problem = std::get_if<SectionProblem>(&prepared)) {
    ADD_FAILURE() << describeSectionProblem(*problem, [](std::size_t i) { return std::to_string(i); });
    return std::get<PreparedSection>(PreparedSection::prepare(std::vector<Conductor>(1), 0.01));
  }
  return std::get<PreparedSection>(std::move(prepared));
}

// The callers scale by the size of the whole vector, so a component that nearly cancels is not
// held to its own tiny size. A scale of 0 demands equality, and a NaN fails.
void expectNear(Complex got, Complex want, double scale, const char* what) {
  EXPECT_LE(std::abs(got - want), 1e-9 * scale) << what << " got " << got << " want " << want;
}

class RandomSection : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RandomSection, BothFieldsMatchTheTextbookForms) {
  // The conductor count is also the seed, so each size repeats its own section and points.
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const std::vector<Conductor> section = randomSection(GetParam(), random);
  const PreparedSection prepared = preparedOrFail(section);
  std::uniform_real_distribution<double> across(-60, 60);
  std::uniform_real_distribution<double> up(0, 50);
  int solved = 0;
  for (int k = 0; k < 20; ++k) {
    const double x = across(random);
    // Never below the ground, so an ElectricField is expected at each solved point.
    const double y = up(random);
    const SectionField field = prepared.at(x, y);
    if (field.status != SectionField::Status::Ok) {
      continue;
    }
    const auto* e = std::get_if<ElectricField>(&field.electric);
    ASSERT_NE(e, nullptr);
    const Reference want = referenceField(section, x, y);
    const double bScale = std::hypot(std::abs(want.bx), std::abs(want.by));
    const double eScale = std::hypot(std::abs(want.ex), std::abs(want.ey));
    expectNear(field.bx, want.bx, bScale, "Bx");
    expectNear(field.by, want.by, bScale, "By");
    EXPECT_NEAR(field.magnetic.resultant, bScale, 1e-9 * bScale);
    // The factor 100 loosens the helper's 1e-9 to 1e-7, as the charges come from a linear solve
    // that amplifies rounding.
    expectNear(e->horizontalKvM, want.ex, eScale * 100, "Ex");
    expectNear(e->verticalKvM, want.ey, eScale * 100, "Ey");
    ++solved;
  }
  // Keeps the skipped points from hollowing out the test: at least 11 of the 20 must have been
  // compared.
  EXPECT_GT(solved, 10);
}

INSTANTIATE_TEST_SUITE_P(PreparedSection, RandomSection, ::testing::Values(1, 2, 3, 7, 26, 60, 200));

TEST(PreparedSection, BelowTheGroundOnlyTheMagneticField) {
  Conductor cable;
  cable.yM = -1.5;
  cable.amps = 400;
  cable.kvLineToLine = 34.5;
  const PreparedSection prepared = preparedOrFail({cable});
  const SectionField field = prepared.at(0, 1);
  // From 1.5 m down to 1 m up is 2.5 m, so 2 I / d gives 320 mG.
  EXPECT_NEAR(field.magnetic.resultant, 2 * 400 / 2.5, 1e-12);
  const auto* e = std::get_if<ElectricField>(&field.electric);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->resultantKvM, 0);
  EXPECT_TRUE(std::holds_alternative<ElectricBelowGround>(prepared.at(0, -0.5).electric));
}

TEST(PreparedSection, APointWithinAConductorIsInsideIt) {
  Conductor bundle{"A", "", 0, 10, 1000, 0, 230, 0.03, 2, 0.4, false};
  Conductor bare{"S", "", 5, -1, 100, 0, 0, 0, 1, 0, false};
  const PreparedSection prepared = preparedOrFail({bundle, bare});
  EXPECT_EQ(prepared.at(0.2, 10).status, SectionField::Status::InsideConductor);
  // The bundle circle has radius 0.2 m; 0.22 m clears it even with the 0.015 m subconductor radius
  // added.
  EXPECT_EQ(prepared.at(0.22, 10).status, SectionField::Status::Ok);
  // Without a diameter the fallback radius counts.
  const SectionField nearBare = prepared.at(5.005, -1);
  EXPECT_EQ(nearBare.status, SectionField::Status::InsideConductor);
  EXPECT_EQ(nearBare.conductor, 1U);
}

// A point whose distances squared pass the double range has no field to
// give, not a field of 0 beside an electric field of NaN.
TEST(PreparedSection, APointBeyondTheDoubleRangeIsBeyondRange) {
  const PreparedSection prepared = preparedOrFail({Conductor{"A", "", 0, 10, 100, 0, 10, 0.02, 1, 0, false}});
  for (const double x : {1e155, -1e200, 1e308, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(prepared.at(x, 1).status, SectionField::Status::BeyondRange) << x;
  }
  // 1e150 squared is 1e300, which still fits a double, while 1e155 squared does not.
  const SectionField far = prepared.at(1e150, 1);
  ASSERT_EQ(far.status, SectionField::Status::Ok);
  EXPECT_GT(far.magnetic.resultant, 0);
}

// The pole's own single-precision solve, step by step, against the pole as
// a set of conductors in double precision.
TEST(PreparedSection, ThePoleAsConductorsGivesThePolesField) {
  LineModel model;
  model.loadDefaults();
  model.table[7].amps = 300;
  model.table[8].amps = 120;
  model.table[kUndergroundSlot].armM = 1;
  const std::vector<Conductor> conductors = poleConductors(model.table, defaultElectricTable());
  const PreparedSection prepared = preparedOrFail(conductors);
  FieldSolver solver;
  for (const auto& [x, y] : {std::pair{24.38, 1.0}, std::pair{-3.0, 6.0}, std::pair{0.5, 12.0}, std::pair{60.0, 2.0}}) {
    const FieldSolution pole =
        solver.computeFieldTable(model.table, {static_cast<float>(x), static_cast<float>(y)}, NeutralHistory{});
    const StepMagnitudes steps = stepMagnitudes(pole.steps);
    ASSERT_TRUE(steps.meanEmf);
    // The same rounding to float as the solver's point gets, so both fields are taken at one
    // position; 24.38 has no exact float.
    const SectionField field = prepared.at(static_cast<float>(x), static_cast<float>(y));
    ASSERT_EQ(field.status, SectionField::Status::Ok);
    // About 17 times the float epsilon of 1.2e-7, room for the solver's single-precision steps.
    EXPECT_NEAR(field.magnetic.resultant, *steps.meanEmf, 2e-6 * *steps.meanEmf) << x << "," << y;
  }
}

struct ProblemCase {
  const char* what;
  std::vector<Conductor> conductors;
  SectionProblem::Kind kind;
  // Index in the input list. For a clashing pair the later conductor is named, and for too many
  // the first one past the limit.
  std::size_t conductor;
};

// Without a voltage anywhere there is no electric field: a magnetic study
// of positions, currents and phases needs no diameter, and gives the same
// magnetic field as with diameters.
TEST(PreparedSection, WithoutAVoltageNeedsNoDiameter) {
  std::vector<Conductor> bare{{"", "", -5, 10, 1000, 0}, {"", "", 0, 10, 1000, -120}, {"", "", 5, 10, 1000, 120}};
  const SectionPreparation prepared = PreparedSection::prepare(bare, 0.01);
  ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
  std::vector<Conductor> sized = bare;
  for (Conductor& c : sized) {
    c.diameterM = 0.02;
  }
  const SectionField withDiameters = std::get<PreparedSection>(PreparedSection::prepare(sized, 0.01)).at(1, 1);
  const SectionField without = std::get<PreparedSection>(prepared).at(1, 1);
  // Exact equality, since a diameter must not enter the magnetic sum at all.
  EXPECT_EQ(without.magnetic.resultant, withDiameters.magnetic.resultant);
  EXPECT_GT(without.magnetic.resultant, 0);
}

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreRefusedNamingTheConductor) {
  const SectionPreparation prepared = PreparedSection::prepare(GetParam().conductors, 0.01);
  const auto* problem = std::get_if<SectionProblem>(&prepared);
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->kind, GetParam().kind);
  EXPECT_EQ(problem->conductor, GetParam().conductor);
}

// An acceptable 115 kV conductor when overhead, so that a case can spoil just what it is about.
Conductor phase(double x, double y) { return Conductor{"", "", x, y, 100, 0, 115, 0.028, 1, 0, false}; }
// Changes a copy. The plain function pointer takes only lambdas that capture nothing.
Conductor with(Conductor c, void (*change)(Conductor&)) {
  change(c);
  return c;
}

// Some cases also fix which problem wins. "energised at 0" lacks a diameter too, yet must report
// AtGround, and "too many" holds identical conductors, yet must report the count. "overlapping"
// sets wires 0.02 m apart whose radii add up to 0.028 m.
INSTANTIATE_TEST_SUITE_P(
    PreparedSection, Problems,
    ::testing::Values(ProblemCase{"empty", {}, SectionProblem::Kind::NoConductor, 0},
                      ProblemCase{"nan",
                                  {phase(0, 10), with(phase(1, 10), [](Conductor& c) { c.amps = NAN; })},
                                  SectionProblem::Kind::NotFinite,
                                  1},
                      ProblemCase{"no diameter",
                                  {with(phase(0, 10), [](Conductor& c) { c.diameterM = 0; })},
                                  SectionProblem::Kind::NoDiameter,
                                  0},
                      ProblemCase{"no diameter beside a voltage",
                                  {with(phase(0, 10), [](Conductor& c) { c.kvLineToLine = 0; }),
                                   with(phase(2, 10), [](Conductor& c) { c.diameterM = 0; })},
                                  SectionProblem::Kind::NoDiameter,
                                  1},
                      ProblemCase{"energised at 0",
                                  {with(phase(0, 0), [](Conductor& c) { c.diameterM = 0; })},
                                  SectionProblem::Kind::AtGround,
                                  0},
                      ProblemCase{"bundle without its diameter",
                                  {with(phase(0, 10), [](Conductor& c) { c.subconductors = 2; })},
                                  SectionProblem::Kind::NoBundleDiameter,
                                  0},
                      ProblemCase{"touching subconductors",
                                  {with(phase(0, 10),
                                        [](Conductor& c) {
                                          c.subconductors = 2;
                                          // Two subconductors sit opposite each other, 0.02 m
                                          // between centres, less than their 0.028 m diameter.
                                          c.bundleDiameterM = 0.02;
                                        })},
                                  SectionProblem::Kind::BadBundle,
                                  0},
                      ProblemCase{
                          "same place", {phase(0, 10), phase(3, 10), phase(0, 10)}, SectionProblem::Kind::SamePlace, 2},
                      ProblemCase{"overlapping", {phase(0, 10), phase(0.02, 10)}, SectionProblem::Kind::Overlapping, 1},
                      ProblemCase{"reaching the ground", {phase(0, 0.01)}, SectionProblem::Kind::ReachesGround, 0},
                      ProblemCase{"negative voltage",
                                  {with(phase(0, 10), [](Conductor& c) { c.kvLineToLine = -1; })},
                                  SectionProblem::Kind::NegativeValue,
                                  0},
                      ProblemCase{"too many", std::vector<Conductor>(kMostConductors + 1),
                                  SectionProblem::Kind::TooMany, kMostConductors}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
}  // namespace quorvel
