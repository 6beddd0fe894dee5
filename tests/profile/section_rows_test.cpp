// A section's rows solved in batches against each point solved alone.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "profile_fixture.h"

namespace quorvel::profile {
namespace {

using testing::runOf;

// Twin bundles, a shield wire and a cable below the ground, in meters.
const std::string kSection =
    "name,x,y,amps,phase,kv,diameter,bundle,bundle_diameter\n"
    "A,-10,12,800,0,230,0.03,2,0.4\n"
    "B,0,12,800,-120,230,0.03,2,0.4\n"
    "C,10,12,800,120,230,0.03,2,0.4\n"
    "S,0,20,,,0,0.012,,\n"
    "K,4,-1.5,300,30,34.5,0.05,,\n";

struct Line {
  const char* height;
  const char* step;
};

class SectionRows : public ::testing::TestWithParam<Line> {};

// Lines across the section at the conductors' heights, over the ground, on
// it and below it, with steps that land inside conductors and leave a part
// batch at the end.
TEST_P(SectionRows, AreThoseOfEachPointSolvedAlone) {
  const ProfileRun run = runOf({"--section", "s.csv", "--from", "-10.2", "--to", "10.2", "--step", GetParam().step,
                                "--height", GetParam().height},
                               {{"s.csv", kSection}});
  const RunSolver solver = runSolver(run);
  std::vector<PointRow> rows(run.points.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].asked = run.points.at(i);
  }
  solver.solveRows(std::span(rows));
  std::size_t inside = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PointField want = solver.solve(rows[i].asked);
    const PointField& got = rows[i].field;
    EXPECT_EQ(got.status, want.status) << i;
    EXPECT_EQ(got.cause, want.cause) << i;
    EXPECT_EQ(got.conductor, want.conductor) << i;
    EXPECT_EQ(got.electric, want.electric) << i;
    EXPECT_EQ(got.electricConductor, want.electricConductor) << i;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(got.point.x)),
              std::bit_cast<std::uint64_t>(static_cast<double>(want.point.x)))
        << i;
    for (std::size_t q = 0; q < want.values.size(); ++q) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got.values[q]), std::bit_cast<std::uint64_t>(want.values[q]))
          << "point " << i << ", quantity " << q << ": got " << got.values[q] << ", want " << want.values[q];
    }
    inside += want.status == PointStatus::InsideConductor ? 1 : 0;
  }
  EXPECT_GT(rows.size(), 64U);
  if (std::string(GetParam().height) == "12") {
    EXPECT_GT(inside, 2U);
  }
}

INSTANTIATE_TEST_SUITE_P(Section, SectionRows,
                         ::testing::Values(Line{"12", "0.1"}, Line{"12", "0.07"}, Line{"20", "0.1"}, Line{"1", "0.03"},
                                           Line{"0", "0.2"}, Line{"-1.5", "0.1"}, Line{"-0.5", "0.13"}));

}  // namespace
}  // namespace quorvel::profile
