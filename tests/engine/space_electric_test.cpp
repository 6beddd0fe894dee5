#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "engine/electric_field.h"
#include "engine/prepared_space_electric.h"
#include "engine/space_charge_solve.h"
#include "engine/surface_gradient.h"

namespace quorvel {
namespace {

// A conductor as a section gives it: its place across the line (y) and its
// height, its circuit's voltage and phase, its diameter and bundle.
struct CrossConductor {
  double y;
  double height;
  double kv;
  double phaseDeg;
  double diameter;
  int bundle = 1;
  double bundleDiameter = 0;
};

// The three-dimensional conductors of a straight level line along x from
// `fromX` to `toX`, hanging with `sagM` in every span of `spanM`.
std::vector<SpaceConductor> lineOf(const std::vector<CrossConductor>& section, double fromX, double toX,
                                   double spanM = 0, double sagM = 0, bool continues = false) {
  std::vector<SpaceConductor> line;
  for (const CrossConductor& c : section) {
    SpaceConductor s;
    s.wire.kvLineToLine = c.kv;
    s.wire.phaseDeg = c.phaseDeg;
    s.wire.diameterM = c.diameter;
    s.wire.subconductors = c.bundle;
    s.wire.bundleDiameterM = c.bundleDiameter;
    const auto spans = spanM > 0 ? static_cast<int>(std::lround((toX - fromX) / spanM)) : 1;
    for (int k = 0; k <= spans; ++k) {
      s.path.push_back({fromX + (toX - fromX) * k / spans, c.y, c.height});
    }
    s.sagM.assign(static_cast<std::size_t>(spans), sagM);
    s.continuesBefore = continues;
    s.continuesAfter = continues;
    line.push_back(s);
  }
  return line;
}

PreparedSpaceElectric preparedOrFail(const std::vector<SpaceConductor>& conductors,
                                     const SpaceElectricSettings& settings) {
  SpaceElectricPreparation prepared = PreparedSpaceElectric::prepare(conductors, settings);
  if (const auto* problem = std::get_if<SpaceElectricProblem>(&prepared)) {
    ADD_FAILURE() << "refused: kind " << static_cast<int>(problem->kind) << " conductor " << problem->conductor;
    return std::get<PreparedSpaceElectric>(PreparedSpaceElectric::prepare({}));
  }
  return std::get<PreparedSpaceElectric>(std::move(prepared));
}

PreparedElectricPole sectionOf(const std::vector<CrossConductor>& section) {
  std::vector<ElectricConductor> conductors;
  for (std::size_t i = 0; i < section.size(); ++i) {
    const CrossConductor& c = section[i];
    conductors.push_back(ElectricConductor{static_cast<int>(i + 1), c.y, c.height, c.phaseDeg, c.kv, c.diameter,
                                           c.bundle, c.bundleDiameter});
  }
  return std::get<PreparedElectricPole>(PreparedElectricPole::prepare(conductors));
}

// The largest difference of the three components' phasors over the
// points, relative to the section's resultant at each.
double largestDeparture(const PreparedSpaceElectric& space, const PreparedElectricPole& section, double alongX) {
  double largest = 0;
  for (const double y : {-40.0, -12.0, -3.0, 0.0, 2.5, 9.0, 30.0}) {
    for (const double z : {0.0, 1.0, 2.0, 6.0}) {
      const auto flat = std::get<ElectricField>(section.at(y, z));
      const SpaceElectricField field = space.at({alongX, y, z});
      EXPECT_EQ(field.status, SpaceElectricField::Status::Ok);
      const double departure =
          std::max({std::abs(field.ex), std::abs(field.ey - flat.horizontalKvM), std::abs(field.ez - flat.verticalKvM),
                    std::abs(field.resultant - flat.resultantKvM), std::abs(field.major - flat.maxKvM),
                    std::abs(field.minor - flat.minKvM)});
      largest = std::max(largest, departure / flat.resultantKvM);
    }
  }
  return largest;
}

struct SectionCase {
  std::string name;
  std::vector<CrossConductor> conductors;
};

void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class LongLevelSpan : public ::testing::TestWithParam<SectionCase> {};

// Far from the ends of a span of 80 km the charges are the section's: the
// end's share of the potential falls as (h / distance)^2.
TEST_P(LongLevelSpan, EqualsTheSectionFarFromItsEnds) {
  SpaceElectricSettings settings;
  settings.longestPieceM = 200;
  const PreparedSpaceElectric space = preparedOrFail(lineOf(GetParam().conductors, -40000, 40000), settings);
  EXPECT_LT(largestDeparture(space, sectionOf(GetParam().conductors), 0), 1e-6);
}

// Going on beyond both ends with the section's charges, the span is the
// section everywhere along it, up to its ends.
TEST_P(LongLevelSpan, ContinuedEqualsTheSectionAlongItsWholeLength) {
  SpaceElectricSettings settings;
  settings.longestPieceM = 5;
  const PreparedSpaceElectric space = preparedOrFail(lineOf(GetParam().conductors, -200, 200, 0, 0, true), settings);
  const PreparedElectricPole section = sectionOf(GetParam().conductors);
  for (const double x : {0.0, 150.0, 199.0, 200.0, 230.0, -260.0}) {
    EXPECT_LT(largestDeparture(space, section, x), 1e-6) << "x " << x;
  }
}

// The highest surface gradient of a continued line is its section's.
TEST_P(LongLevelSpan, ContinuedSurfaceGradientsAreTheSection) {
  SpaceElectricSettings settings;
  settings.longestPieceM = 5;
  const std::vector<CrossConductor>& cross = GetParam().conductors;
  const PreparedSpaceElectric space = preparedOrFail(lineOf(cross, -200, 200, 0, 0, true), settings);
  const PreparedElectricPole section = sectionOf(cross);
  ASSERT_EQ(space.gradients().size(), cross.size());
  for (std::size_t i = 0; i < cross.size(); ++i) {
    const CrossConductor& c = cross[i];
    const SurfaceGradient flat =
        surfaceGradient(section.charges()[i].coulombsPerM, c.diameter, c.bundle, c.bundleDiameter);
    const SpaceGradient& got = space.gradients()[i];
    EXPECT_EQ(got.conductor, i);
    EXPECT_NEAR(got.maxKvCm, flat.maxKvCm, 1e-6 * flat.maxKvCm) << "conductor " << i;
    EXPECT_NEAR(got.averageKvCm, flat.averageKvCm, 1e-6 * flat.averageKvCm) << "conductor " << i;
    EXPECT_NEAR(got.where.yM, c.y, 1e-9);
    EXPECT_NEAR(got.where.zM, c.height, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(SpaceElectric, LongLevelSpan,
                         ::testing::Values(SectionCase{"OneConductor", {{0, 12, 230, 0, 0.03}}},
                                           SectionCase{"ThreePhaseWithShieldWires",
                                                       {{-8, 15, 345, 0, 0.0281},
                                                        {0, 15, 345, -120, 0.0281},
                                                        {8, 15, 345, 120, 0.0281},
                                                        {-5, 24, 0, 0, 0.0127},
                                                        {5, 24, 0, 0, 0.0127}}},
                                           SectionCase{"Bundles",
                                                       {{-11, 18, 500, 0, 0.0304, 4, 0.457},
                                                        {0, 18, 500, 120, 0.0304, 4, 0.457},
                                                        {11, 18, 500, 240, 0.0304, 4, 0.457},
                                                        {0, 30, 0, 0, 0.011}}}),
                         [](const auto& info) { return info.param.name; });

// --- A sagged span ----------------------------------------------------------

// A three-phase span of 150 m with a shield wire, sagging 5 m.
const std::vector<CrossConductor> kSaggedSection = {
    {-6, 18, 230, 0, 0.0254}, {0, 18, 230, -120, 0.0254}, {6, 18, 230, 120, 0.0254}, {0, 24, 0, 0, 0.0127}};

std::vector<SpaceConductor> saggedSpan() { return lineOf(kSaggedSection, -75, 75, 150, 5); }

// Points at least 1 m from every conductor, away from the span's ends.
const std::vector<SpacePoint> kAroundTheSpan = {{0, 0, 1},     {0, 6, 12},  {0, -6, 14},  {-30, 2, 8},
                                                {20, 0, 16.2}, {10, 3, 22}, {0, 1.5, 24}, {40, -20, 2}};

double componentsApart(const SpaceElectricField& a, const SpaceElectricField& b) {
  return std::max({std::abs(a.ex - b.ex), std::abs(a.ey - b.ey), std::abs(a.ez - b.ez)}) / b.resultant;
}

// As the pieces are halved from four times the program's length the field
// at every point settles, and at the program's own it is within 1e-4 of
// the finest's (a quarter of the program's); the charges at mid-span
// settle alike.
TEST(SpaceElectric, ChargesAndFieldSettleAsThePiecesAreRefined) {
  const std::vector<double> scales = {4, 2, 1, 0.5, 0.25};
  std::vector<std::vector<SpaceElectricField>> fields;
  std::vector<std::complex<double>> middleCharges;
  for (const double scale : scales) {
    SpaceElectricSettings settings;
    settings.longestPieceM *= scale;
    settings.tolerance *= scale * scale;
    const PreparedSpaceElectric space = preparedOrFail(saggedSpan(), settings);
    std::vector<SpaceElectricField> row;
    for (const SpacePoint& p : kAroundTheSpan) {
      row.push_back(space.at(p));
      ASSERT_EQ(row.back().status, SpaceElectricField::Status::Ok);
    }
    fields.push_back(row);
    // The first conductor's piece at mid-span (its pieces come first).
    for (const SpaceChargePiece& piece : space.pieces()) {
      if (piece.conductor == 0 && piece.from.xM <= 0 && piece.to.xM >= 0) {
        middleCharges.push_back(piece.coulombsPerM);
        break;
      }
    }
  }
  ASSERT_EQ(middleCharges.size(), scales.size());
  double previous = 1;
  for (std::size_t k = 0; k + 1 < scales.size(); ++k) {
    double largest = 0;
    for (std::size_t p = 0; p < kAroundTheSpan.size(); ++p) {
      largest = std::max(largest, componentsApart(fields[k][p], fields.back()[p]));
    }
    EXPECT_LT(largest, previous) << "pieces at " << scales[k];
    previous = largest;
    if (scales[k] == 1) {
      EXPECT_LT(largest, 1e-4);
    }
    const double chargeApart = std::abs(middleCharges[k] - middleCharges.back()) / std::abs(middleCharges.back());
    EXPECT_LT(chargeApart, scales[k] * scales[k] * 1e-4) << "pieces at " << scales[k];
  }
}

// A level span between equal towers: mirroring x about mid-span turns Ex and
// keeps Ey and Ez.
TEST(SpaceElectric, ALevelSpanIsMirrorSymmetricAboutMidSpan) {
  const PreparedSpaceElectric space = preparedOrFail(saggedSpan(), {});
  for (const SpacePoint& p : kAroundTheSpan) {
    if (p.xM == 0) {
      continue;
    }
    const SpaceElectricField a = space.at(p);
    const SpaceElectricField b = space.at({-p.xM, p.yM, p.zM});
    const double size = a.resultant;
    EXPECT_NEAR(std::abs(a.ex + b.ex), 0, 1e-9 * size) << p.xM;
    EXPECT_NEAR(std::abs(a.ey - b.ey), 0, 1e-9 * size) << p.xM;
    EXPECT_NEAR(std::abs(a.ez - b.ez), 0, 1e-9 * size) << p.xM;
    EXPECT_GT(std::abs(a.ex), 1e-6 * size) << "no x component to mirror at " << p.xM;
  }
}

// The grounded shield wire takes a charge (the phases' field induces it)
// that keeps its surface at 0 V; each phase's surface is at its voltage.
TEST(SpaceElectric, EachSurfaceIsAtItsConductorsVoltage) {
  const std::vector<SpaceConductor> span = saggedSpan();
  const PreparedSpaceElectric space = preparedOrFail(span, {});
  const double phaseKv = 230 / std::sqrt(3.0);
  bool shieldCharged = false;
  for (const SpaceChargePiece& piece : space.pieces()) {
    const SpaceConductor& c = span[piece.conductor];
    // Around the middle of a piece, on the conductor's surface: the mean
    // of four points a quarter turn apart, as the others' field varies
    // across it.
    const double r = c.wire.diameterM / 2;
    const SpacePoint middle{(piece.from.xM + piece.to.xM) / 2, (piece.from.yM + piece.to.yM) / 2,
                            (piece.from.zM + piece.to.zM) / 2};
    if (std::abs(middle.xM) > 60) {
      continue;  // the ends, where the average over a piece is what is held
    }
    // Across the piece: sideways, and up and down square to its slope.
    const double dx = piece.to.xM - piece.from.xM;
    const double dz = piece.to.zM - piece.from.zM;
    const double nx = -dz / std::hypot(dx, dz) * r;
    const double nz = dx / std::hypot(dx, dz) * r;
    std::complex<double> mean;
    for (const SpacePoint& offset : {SpacePoint{0, r, 0}, {0, -r, 0}, {nx, 0, nz}, {-nx, 0, -nz}}) {
      mean += space.potentialKv({middle.xM + offset.xM, middle.yM + offset.yM, middle.zM + offset.zM}) / 4.0;
    }
    const std::complex<double> expected =
        std::polar(c.wire.kvLineToLine / std::sqrt(3.0), c.wire.phaseDeg * std::numbers::pi / 180);
    EXPECT_LT(std::abs(mean - expected), 1e-5 * phaseKv) << "conductor " << piece.conductor << " at x " << middle.xM;
    shieldCharged = shieldCharged || (piece.conductor == 3 && std::abs(piece.coulombsPerM) > 1e-9);
  }
  EXPECT_TRUE(shieldCharged);
}

// --- An end in the air -------------------------------------------------------

// A piece along x at height 20 m of a conductor of radius 0.016 m.
ChargePiece levelPiece(double startM, double lengthM) {
  ChargePiece p;
  p.startX = startM;
  p.startZ = 20;
  p.ux = 1;
  p.lengthM = lengthM;
  p.middleX = startM + lengthM / 2;
  p.middleZ = 20;
  p.radiusSq = 0.016 * 0.016;
  return p;
}

// j's potential less its image's (the surface distance added in
// quadrature) at x on the axis, per unit charge per meter, summed over i
// by the midpoint rule on many points: Galerkin's coefficient.
double galerkinBySum(const ChargePiece& i, const ChargePiece& j) {
  const int points = 40000;
  const double a = std::sqrt(j.radiusSq);
  const double b = 2 * j.startZ;
  double sum = 0;
  for (int k = 0; k < points; ++k) {
    const double x = i.startX + (k + 0.5) * i.lengthM / points;
    const double to = j.startX + j.lengthM - x;
    const double from = j.startX - x;
    sum += std::asinh(to / a) - std::asinh(from / a) - std::asinh(to / b) + std::asinh(from / b);
  }
  return sum * i.lengthM / points;
}

// Two pieces of one conductor, alike or not in length, neighbours, apart
// and far apart: the coefficient is Galerkin's, to 1e-6 of the first's
// own.
TEST(SpaceElectric, CoefficientsOfOneConductorAreGalerkins) {
  struct Pair {
    double iLength, jStart, jLength;
  };
  for (const Pair& pair : {Pair{1, 0, 1}, Pair{1, 1, 0.5}, Pair{0.25, 0.25, 1}, Pair{0.125, -0.5, 0.5},
                           Pair{0.5, 2, 0.25}, Pair{1, 30, 1}}) {
    const ChargePiece i = levelPiece(0, pair.iLength);
    const ChargePiece j = levelPiece(pair.jStart, pair.jLength);
    const double own = galerkinBySum(i, i);
    EXPECT_NEAR(exactCoefficient(i, j), galerkinBySum(i, j), 1e-6 * own)
        << pair.iLength << " and " << pair.jLength << " at " << pair.jStart;
  }
}

// A charge going on to infinity along the line of a piece: the mean of its
// own potential over the piece, less the same at the piece's middle.
TEST(SpaceElectric, ASemiInfiniteChargesMeanOverAPiece) {
  const double a = 0.016;
  for (const double gap : {0.0, 0.3, 4.0}) {
    for (const double length : {0.05, 1.0}) {
      const int points = 40000;
      // Its potential at s from its start, less a constant: -asinh(s / a).
      double mean = 0;
      for (int k = 0; k < points; ++k) {
        mean -= std::asinh((gap + (k + 0.5) * length / points) / a);
      }
      mean *= length / points;
      const double atMiddle = -length * std::asinh((gap + length / 2) / a);
      EXPECT_NEAR(semiInfiniteCorrection(gap, length, a), mean - atMiddle, 1e-7 * length) << gap << " " << length;
    }
  }
}

// A level three-phase line of two spans of 60 m, ending in the air at both
// ends.
const std::vector<CrossConductor> kEndingSection = {
    {-8, 20, 400, 0, 0.0318}, {0, 20, 400, -120, 0.0318}, {8, 20, 400, 120, 0.0318}};

std::vector<SpaceConductor> endingLine() { return lineOf(kEndingSection, -60, 60, 60); }

// Much finer pieces than the program's, along the line and at its ends.
SpaceElectricSettings finerSettings() {
  SpaceElectricSettings finer;
  finer.longestPieceM = 0.125;
  finer.endHalvings = 9;
  return finer;
}

// Within 20 m of an end in the air, 1 m from a conductor (below, beside,
// above it and beyond its end), the field is within 1e-4 of a solve with
// pieces eight times finer.
TEST(SpaceElectric, NearAnEndInTheAirTheFieldKeepsToAFinerSolve) {
  const PreparedSpaceElectric own = preparedOrFail(endingLine(), {});
  const PreparedSpaceElectric finer = preparedOrFail(endingLine(), finerSettings());
  ASSERT_GT(finer.solvedPieces(), 2 * own.solvedPieces());
  const CrossConductor& outer = kEndingSection[2];
  std::vector<SpacePoint> points;
  for (int halfMeters = 0; halfMeters <= 40; ++halfMeters) {
    const double x = 60 - halfMeters / 2.0;
    for (const SpacePoint& p :
         {SpacePoint{x, outer.y, outer.height - 1}, SpacePoint{x, outer.y + 1, outer.height},
          SpacePoint{x, outer.y, outer.height + 1}, SpacePoint{-x, 0, kEndingSection[1].height - 1}}) {
      points.push_back(p);
    }
  }
  points.push_back({61, outer.y, outer.height});
  points.push_back({-61, 0, kEndingSection[1].height});
  double largest = 0;
  for (const SpacePoint& p : points) {
    const SpaceElectricField a = own.at(p);
    const SpaceElectricField b = finer.at(p);
    ASSERT_EQ(a.status, SpaceElectricField::Status::Ok);
    largest = std::max(largest, componentsApart(a, b));
  }
  EXPECT_LT(largest, 1e-4);
}

// The highest surface gradient of a line ending in the air lies within a
// meter of an end, above the section's (the charge crowds towards the
// end), and the same, to 1%, with pieces eight times finer.
TEST(SpaceElectric, TheSurfaceGradientNearAnEndSettles) {
  const PreparedSpaceElectric own = preparedOrFail(endingLine(), {});
  const PreparedSpaceElectric finer = preparedOrFail(endingLine(), finerSettings());
  const PreparedElectricPole section = sectionOf(kEndingSection);
  ASSERT_EQ(own.gradients().size(), kEndingSection.size());
  ASSERT_EQ(finer.gradients().size(), kEndingSection.size());
  for (std::size_t i = 0; i < kEndingSection.size(); ++i) {
    const SpaceGradient& got = own.gradients()[i];
    const SurfaceGradient flat = surfaceGradient(section.charges()[i].coulombsPerM, kEndingSection[i].diameter, 1, 0);
    EXPECT_GT(std::abs(got.where.xM), 59) << "conductor " << i;
    EXPECT_GT(got.maxKvCm, 1.05 * flat.maxKvCm) << "conductor " << i;
    EXPECT_NEAR(got.maxKvCm, finer.gradients()[i].maxKvCm, 0.01 * got.maxKvCm) << "conductor " << i;
  }
}

// Beyond the dense bound the charges are solved iteratively, within 1e-6
// of the dense solve.
TEST(SpaceElectric, TheIterativeSolveKeepsToTheDenseOne) {
  const std::vector<SpaceConductor> span = lineOf(kSaggedSection, -300, 300, 150, 5);
  SpaceElectricSettings dense;
  dense.longestPieceM = 2;
  SpaceElectricSettings iterative = dense;
  iterative.denseMostPieces = 0;
  iterative.threads = 4;
  const PreparedSpaceElectric a = preparedOrFail(span, dense);
  const PreparedSpaceElectric b = preparedOrFail(span, iterative);
  EXPECT_FALSE(a.iterative());
  EXPECT_TRUE(b.iterative());
  ASSERT_EQ(a.pieces().size(), b.pieces().size());
  double largest = 0;
  for (const SpaceChargePiece& p : a.pieces()) {
    largest = std::max(largest, std::abs(p.coulombsPerM));
  }
  for (std::size_t i = 0; i < a.pieces().size(); ++i) {
    EXPECT_LT(std::abs(a.pieces()[i].coulombsPerM - b.pieces()[i].coulombsPerM), 1e-6 * largest) << "piece " << i;
  }
}

// Who takes no part: a conductor below the ground, a shielded cable. A set
// of them alone has no piece and no field.
TEST(SpaceElectric, ConductorsBelowTheGroundOrShieldedTakeNoPart) {
  std::vector<SpaceConductor> cables = lineOf({{0, -1.2, 132, 0, 0.05}, {3, 10, 132, 120, 0.05}}, -50, 50);
  cables[1].wire.shielded = true;
  const PreparedSpaceElectric space = preparedOrFail(cables, {});
  EXPECT_TRUE(space.pieces().empty());
  EXPECT_EQ(space.at({0, 0, 1}).resultant, 0);
  std::vector<SpaceConductor> withLine = cables;
  withLine.push_back(lineOf({{8, 12, 132, 0, 0.02}}, -50, 50)[0]);
  const PreparedSpaceElectric mixed = preparedOrFail(withLine, {});
  ASSERT_FALSE(mixed.pieces().empty());
  for (const SpaceChargePiece& p : mixed.pieces()) {
    EXPECT_EQ(p.conductor, 2U);
  }
}

TEST(SpaceElectric, PointsBelowTheGroundOrInsideAConductorHaveNoField) {
  const PreparedSpaceElectric space = preparedOrFail(saggedSpan(), {});
  EXPECT_EQ(space.at({0, 0, -0.5}).status, SpaceElectricField::Status::BelowGround);
  const SpaceElectricField inside = space.at({-75, 6, 18.005});
  EXPECT_EQ(inside.status, SpaceElectricField::Status::InsideConductor);
  EXPECT_EQ(inside.conductor, 2U);
}

}  // namespace
}  // namespace quorvel
