// The batch of points against `at`, point by point, to the last bit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/induced_currents.h"
#include "engine/prepared_section.h"
#include "engine/section_lanes.h"

namespace quorvel {
namespace {

// A double's bits, so that NaN equals NaN and 0 differs from -0.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// EXPECT rather than ASSERT, so one differing figure does not hide the others of the same point.
// Equality is of bits, with no tolerance: a NaN must match in sign and payload too.
void expectSameBits(double got, double want, const std::string& what) {
  EXPECT_EQ(bitsOf(got), bitsOf(want)) << what << ": got " << got << ", want " << want;
}

void expectSameBits(std::complex<double> got, std::complex<double> want, const std::string& what) {
  expectSameBits(got.real(), want.real(), what + " (real)");
  expectSameBits(got.imag(), want.imag(), what + " (imaginary)");
}

void expectSameBits(const PhasorAxes& got, const PhasorAxes& want, const std::string& what) {
  expectSameBits(got.resultant, want.resultant, what + " resultant");
  expectSameBits(got.major, want.major, what + " major");
  expectSameBits(got.minor, want.minor, what + " minor");
}

// Status and conductor come first, then the magnetic figures, then the electric ones, which can
// only be compared once both sides are known to hold the same alternative.
void expectSameField(const SectionField& got, const SectionField& want, const std::string& where) {
  EXPECT_EQ(got.status, want.status) << where;
  EXPECT_EQ(got.conductor, want.conductor) << where;
  expectSameBits(got.bx, want.bx, where + " Bx");
  expectSameBits(got.by, want.by, where + " By");
  expectSameBits(got.magnetic, want.magnetic, where + " B");
  // The std::get below would throw if got held another alternative. ASSERT leaves only this
  // function, so the caller's loop goes on to its next point.
  ASSERT_EQ(got.electric.index(), want.electric.index()) << where;
  if (const auto* e = std::get_if<ElectricField>(&want.electric)) {
    const auto& g = std::get<ElectricField>(got.electric);
    // Both sides are packed as PhasorAxes in the same order, resultant, maximum, minimum, to reuse
    // the overload above; its "major" and "minor" in a failure message are then the maximum and
    // minimum.
    expectSameBits(PhasorAxes{g.resultantKvM, g.maxKvM, g.minKvM}, PhasorAxes{e->resultantKvM, e->maxKvM, e->minKvM},
                   where + " E");
    expectSameBits(g.horizontalKvM, e->horizontalKvM, where + " Ex");
    expectSameBits(g.verticalKvM, e->verticalKvM, where + " Ey");
  }
}

// The kinds of section a run meets.
enum class Kind { Overhead, Shielded, Underground, Induced };

// n conductors on a loose lattice (none overlapping), bundles among them;
// by kind, some shielded cables, some cables below the ground, or some
// continuously grounded wires whose currents are induced.
std::vector<Conductor> sectionOf(Kind kind, std::size_t n, std::mt19937& random) {
  // Every figure comes from the caller's one generator, so adding, removing or reordering a draw
  // changes all the conductors and points that follow.
  std::uniform_real_distribution<double> unit(0, 1);
  // The smallest square lattice that holds n: 26 conductors give ceil(5.1) = 6 columns and rows 0
  // to 4.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  std::vector<Conductor> section;
  for (std::size_t i = 0; i < n; ++i) {
    Conductor c;
    // Conductors 1, 5, 9 and so on are the special ones: 12 conductors hold three, 9 hold two, and
    // a section of one holds none.
    const bool special = i % 4 == 1;
    const bool below = special && kind == Kind::Underground;
    // A step of 3 m less at most 0.5 m of jitter keeps neighbours in a row at least 2.5 m apart,
    // while the widest bundle reaches only 0.25 + 0.02 = 0.27 m from its centre.
    c.xM = 3.0 * static_cast<double>(i % columns) + unit(random) * 0.5;
    c.yM = below ? -1 - unit(random) : 6 + 3.0 * static_cast<double>(i / columns) + unit(random) * 0.5;
    c.amps = 2000 * unit(random);
    c.phaseDeg = 360 * unit(random) - 180;
    const double kvs[] = {0, 12.47, 115, 230, 500};
    // The product runs from 0 up to 5, and the remainder keeps the index in the table even if
    // rounding should bring it to 5 itself.
    c.kvLineToLine = kvs[static_cast<std::size_t>(unit(random) * 5) % 5];
    c.diameterM = 0.01 + 0.03 * unit(random);
    // Bundles have 2, 3 or 4 subconductors. For a cable below the ground the && stops early and
    // takes no draw.
    c.subconductors = !below && unit(random) < 0.3 ? 2 + static_cast<int>(unit(random) * 3) : 1;
    c.bundleDiameterM = c.subconductors > 1 ? 0.3 + 0.2 * unit(random) : 0;
    c.shielded = special && kind == Kind::Shielded;
    // These wires overwrite the voltage and bundle drawn above, so they are single and at zero
    // voltage whatever the draws gave.
    if (special && kind == Kind::Induced) {
      c.kvLineToLine = 0;
      c.subconductors = 1;
      c.bundleDiameterM = 0;
      c.resistanceOhmKm = 0.1 + unit(random);
      c.gmrM = c.diameterM * 0.39;
      c.induced = true;
    }
    section.push_back(c);
  }
  // Solved only once the whole section stands, since the call takes all the conductors together.
  // EXPECT is needed because ASSERT cannot be used in a function that returns a value.
  if (kind == Kind::Induced) {
    EXPECT_TRUE(solveInducedCurrents(section, EarthReturn{}));
  }
  return section;
}

// Points of every sort, mixed so that a batch's vectors hold some of each:
// ordinary points about the conductors, points at and within them, below
// the ground, on it, huge, beyond the double range and not numbers.
void addPoints(const std::vector<Conductor>& section, std::size_t count, std::mt19937& random, std::vector<double>& x,
               std::vector<double>& y) {
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The sizes sit about the limit of squaring, near 1.8e308: 1e150 squared still fits, 1e155
  // squared overflows, and 1e154 squared fits alone but not when two such squares are added.
  // 1e-310 is subnormal, and -0.0 is not less than zero, so it counts as on the ground.
  const double odd[][2] = {{1e150, 1},     {1e155, 1},     {-1e200, 3},     {1, 1e300}, {kNaN, 1},
                           {1, kNaN},      {kInfinity, 2}, {2, -kInfinity}, {0, 0},     {0, -0.0},
                           {-0.0, 1e-300}, {1e-310, 5},    {1e154, 1e154},  {3, -1e160}};
  for (std::size_t i = 0; i < count; ++i) {
    const double pick = unit(random);
    // The section must not be empty. The conductor is drawn for every point, even where the branch
    // taken does not use it.
    const Conductor& c = section[static_cast<std::size_t>(unit(random) * static_cast<double>(section.size()))];
    if (pick < 0.6) {
      x.push_back(-20 + 60 * unit(random));
      y.push_back(-3 + 40 * unit(random));
    } else if (pick < 0.75) {
      // At a conductor's centre, or just within or beyond its edge.
      const double reach = (c.subconductors > 1 ? c.bundleDiameterM / 2 : 0) + c.diameterM / 2;
      // The comparison gives 1 or 0, so picks from 0.7 up land exactly on the centre. The others
      // fall between 0.9 and 1.1 of the reach: a 0.4 m bundle of 0.02 m conductors reaches 0.21 m,
      // giving offsets of 0.189 to 0.231 m.
      const double out = reach * (0.9 + 0.2 * unit(random)) * static_cast<double>(pick < 0.7);
      x.push_back(c.xM + out);
      y.push_back(c.yM);
    } else if (pick < 0.85) {
      x.push_back(-20 + 60 * unit(random));
      y.push_back(-5 * unit(random));
    } else {
      const auto& point = odd[static_cast<std::size_t>(unit(random) * std::size(odd))];
      x.push_back(point[0]);
      y.push_back(point[1]);
    }
  }
}

// The seed fixes the section and its points alike, as one generator makes both, so a failing case
// can be repeated.
struct Case {
  Kind kind;
  std::size_t conductors;
  unsigned seed;
};

class SectionPoints : public ::testing::TestWithParam<Case> {};

// Runs the whole set through atPoints once, then takes `at` as the reference for each index.
TEST_P(SectionPoints, AreThoseOfAtToTheLastBit) {
  const Case c = GetParam();
  std::mt19937 random(c.seed);
  const std::vector<Conductor> section = sectionOf(c.kind, c.conductors, random);
  SectionPreparation prepared = PreparedSection::prepare(section, 0.01);
  ASSERT_TRUE(std::holds_alternative<PreparedSection>(prepared));
  const PreparedSection& s = std::get<PreparedSection>(prepared);
  std::vector<double> x;
  std::vector<double> y;
  // A count that leaves a part batch at the end.
  addPoints(section, 2003, random, x, y);
  std::vector<SectionField> fields(x.size());
  s.atPoints(x, y, fields);
  // Counted from the reference results, so that the test cannot pass on points that nearly all end
  // in one status.
  std::size_t ok = 0;
  std::size_t inside = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const SectionField want = s.at(x[i], y[i]);
    expectSameField(fields[i], want,
                    "point " + std::to_string(i) + " (" + std::to_string(x[i]) + ", " + std::to_string(y[i]) + ")");
    ok += want.status == SectionField::Status::Ok ? 1 : 0;
    inside += want.status == SectionField::Status::InsideConductor ? 1 : 0;
  }
  // The points reach both the lanes and the fallback.
  EXPECT_GT(ok, x.size() / 2);
  EXPECT_GT(inside, 10U);
}

INSTANTIATE_TEST_SUITE_P(PreparedSection, SectionPoints,
                         ::testing::Values(Case{Kind::Overhead, 1, 1}, Case{Kind::Overhead, 3, 2},
                                           Case{Kind::Overhead, 26, 3}, Case{Kind::Overhead, 150, 4},
                                           Case{Kind::Shielded, 12, 5}, Case{Kind::Underground, 9, 6},
                                           Case{Kind::Underground, 40, 7}, Case{Kind::Induced, 10, 8},
                                           Case{Kind::Induced, 33, 9}));

// Each vector width the processor runs gives, in every lane, the sums and
// axes of `at` at a point above the ground, and finds the points inside a
// conductor.
class LaneWidths : public ::testing::TestWithParam<LaneWidth> {};

TEST_P(LaneWidths, GiveTheFiguresOfAt) {
  // Running instructions the processor lacks would end the whole test program, so the width is
  // checked before any lane is summed.
  if (!processorRuns(GetParam())) {
    GTEST_SKIP() << "this processor does not run these vectors";
  }
  std::size_t compared = 0;
  std::size_t inside = 0;
  for (const Kind kind : {Kind::Overhead, Kind::Shielded, Kind::Underground, Kind::Induced}) {
    // The seed depends on the kind alone, so every width meets the same sections and points.
    std::mt19937 random(static_cast<unsigned>(kind) + 20);
    const std::vector<Conductor> section = sectionOf(kind, 17, random);
    const PreparedSection s = std::get<PreparedSection>(PreparedSection::prepare(section, 0.01));
    std::vector<double> x;
    std::vector<double> y;
    addPoints(section, 800, random, x, y);
    // Only whole batches are taken, since the lanes are always read in full; points left over at
    // the end are dropped.
    for (std::size_t first = 0; first + kSectionLanes <= x.size(); first += kSectionLanes) {
      SectionLanes lanes{};
      // Called directly with the width under test, so the choice of width is not left to atPoints.
      sumSectionLanesIn(GetParam(), s.sources(), &x[first], &y[first], lanes);
      for (std::size_t k = 0; k < kSectionLanes; ++k) {
        const SectionField want = s.at(x[first + k], y[first + k]);
        // The lanes are held to finding a conductor only at or above the ground; -0.0 passes this
        // test as well.
        if (want.status == SectionField::Status::InsideConductor && y[first + k] >= 0) {
          EXPECT_TRUE(lanes.inside[k]) << first + k;
          ++inside;
        }
        const auto* e = std::get_if<ElectricField>(&want.electric);
        // Nothing is asked of a lane's figures where `at` gives another status or no electric
        // field, or where the point is below the ground.
        if (want.status != SectionField::Status::Ok || e == nullptr || y[first + k] < 0) {
          continue;
        }
        const std::string where = "point " + std::to_string(first + k);
        EXPECT_FALSE(lanes.inside[k]) << where;
        expectSameBits({lanes.bxRe[k], lanes.bxIm[k]}, want.bx, where + " Bx");
        expectSameBits({lanes.byRe[k], lanes.byIm[k]}, want.by, where + " By");
        expectSameBits(lanes.magnetic[k], want.magnetic, where + " B");
        expectSameBits({lanes.exRe[k], lanes.exIm[k]}, e->horizontalKvM, where + " Ex");
        expectSameBits({lanes.eyRe[k], lanes.eyIm[k]}, e->verticalKvM, where + " Ey");
        expectSameBits(lanes.electric[k], PhasorAxes{e->resultantKvM, e->maxKvM, e->minKvM}, where + " E");
        ++compared;
      }
    }
  }
  // Of 3200 points over the four kinds, enough must get past the skips above for the comparisons
  // to mean something.
  EXPECT_GT(compared, 1000U);
  EXPECT_GT(inside, 20U);
}

// GoogleTest allows only letters, digits and underscores in these names. With no default label, a
// compiler can warn of a width missing here.
std::string widthName(const ::testing::TestParamInfo<LaneWidth>& info) {
  switch (info.param) {
    case LaneWidth::Eight:
      return "Avx512";
    case LaneWidth::Four:
      return "Avx2";
    case LaneWidth::Two:
      break;
  }
  return "Sse2";
}

INSTANTIATE_TEST_SUITE_P(SectionLanes, LaneWidths, ::testing::Values(LaneWidth::Eight, LaneWidth::Four, LaneWidth::Two),
                         widthName);

// A run of points shorter than one batch, and none at all.
TEST(PreparedSectionPoints, FewPointsAreThoseOfAt) {
  std::mt19937 random(11);
  const std::vector<Conductor> section = sectionOf(Kind::Overhead, 5, random);
  const PreparedSection s = std::get<PreparedSection>(PreparedSection::prepare(section, 0.01));
  // Counts 0 to 19, with new points each time because the generator runs on. At 0 the call gets
  // empty vectors and need only return.
  for (std::size_t count = 0; count < 20; ++count) {
    std::vector<double> x;
    std::vector<double> y;
    addPoints(section, count, random, x, y);
    std::vector<SectionField> fields(count);
    s.atPoints(x, y, fields);
    for (std::size_t i = 0; i < count; ++i) {
      expectSameField(fields[i], s.at(x[i], y[i]), std::to_string(count) + " points, point " + std::to_string(i));
    }
  }
}

}  // namespace
}  // namespace quorvel
