#include "solve/corona_line.h"

#include <gtest/gtest.h>

#include <cmath>

// The corona's levels at a point from a line's phases: each phase's
// distance to the point, the sums over phases, the BPA altitude term.

namespace quorvel::profile {
namespace {

constexpr double kClose = 1e-9;

// Two phases, each with its generated quantities given as they are, so
// that the levels at a point are worked out by hand.
CoronaLine twoPhases(double altitudeM) {
  CoronaLine line;
  line.settings = CoronaSettings{altitudeM, 0.5};
  // 10 m above (0, 0) and 30 m above (40, 0); the second bundle's gradient
  // lower by 2 kV/cm, so that its radio noise trails by more than 3 dB.
  line.phases.push_back({0, 0, 10, CoronaBundle{1, 3.0, 0, 16.0}, -50.0, -55.0, 60.0});
  line.phases.push_back({1, 40, 30, CoronaBundle{1, 3.0, 0, 14.0}, -60.0, -70.0, 55.0});
  return line;
}

TEST(CoronaLevels, SumOverPhasesAsWorkedByHand) {
  // From (0, 0): 10 m to the first, 50 m (30-40-50) to the second.
  const CoronaLevels at = coronaAt(twoPhases(0), 0, 0);
  // EPRI L5: -50 + 114.3 - 10 - 0.2 = 54.1; -60 + 114.3 - 16.989700043 - 1 = 36.310299957;
  //   10 log (10^5.41 + 10^3.6310299957)
  const double first = 54.1;
  const double second = 36.310299957;
  EXPECT_NEAR(at.epriL5Rain, 10 * std::log10(std::pow(10, first / 10) + std::pow(10, second / 10)), 1e-8);
  EXPECT_GT(at.epriL5Rain, first);
  // BPA L50: 60 - 11.4 - 5.8 = 42.8; 55 - 11.4 x 1.698970004 - 5.8 = 29.831741951.
  const double bpa = 10 * std::log10(std::pow(10, 4.28) + std::pow(10, 2.9831741951));
  EXPECT_NEAR(at.bpaL50Rain, bpa, 1e-8);
  EXPECT_NEAR(at.bpaL5Rain, bpa + 3.5, kClose);
  EXPECT_NEAR(at.bpaFair, bpa - 25, kClose);
  // CIGRE: 56 + 18 - 33 log 0.5 - 30 + 0.114409330 = 54.048109126 against
  //   49 + 18 - 33 log 2.5 - 30 + 0.114409330 = 23.982389044: the first leads.
  EXPECT_NEAR(at.radioFair, 56 + 18 + 9.933989857 - 30 + 0.114409330, 1e-8);
}

TEST(CoronaLevels, TheBpaAltitudeTermAlone) {
  const CoronaLevels sea = coronaAt(twoPhases(0), 5, 2);
  const CoronaLevels high = coronaAt(twoPhases(900), 5, 2);
  EXPECT_NEAR(high.bpaL50Rain - sea.bpaL50Rain, 3, kClose);
  // The EPRI powers are the phases' own, worked out with the altitude
  // when the line is made: here they are given, so nothing else moves.
  EXPECT_EQ(high.epriL5Rain, sea.epriL5Rain);
  EXPECT_EQ(high.radioFair, sea.radioFair);
}

}  // namespace
}  // namespace quorvel::profile
