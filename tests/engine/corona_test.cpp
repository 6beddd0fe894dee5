#include "engine/corona.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace quorvel {
namespace {

constexpr double kClose = 1e-9;

// A lone conductor of 3.0 cm at 16 kV/cm, worked by hand:
//   44 log 3.0 = 20.993335207665,   665 / 16 = 41.5625
//   A5 = 0 + 20.993335207665 - 41.5625 + 7.5 - 39.1 = -52.169164792335
//   g_c = 24.4 / 3.0^0.24 = 18.744796296023
//   dA = 14.2 x 18.744796296023 / 16 - 8.2 = 8.436006712720
//   A50 = -52.169164792335 - 8.436006712720 = -60.605171505055
constexpr CoronaBundle kLone{1, 3.0, 0, 16.0};

TEST(EpriAudibleNoise, LoneConductorAsWorkedByHand) {
  EXPECT_NEAR(epriHeavyRainPower(kLone, 0), -52.169164792335, kClose);
  EXPECT_NEAR(epriWetPower(kLone, 0), -60.605171505055, kClose);
  // 20 m away: -52.169164792335 + 114.3 - 10 log 20 - 0.4
  //          = -52.169164792335 + 114.3 - 13.010299956640 - 0.4 = 48.720535251025
  EXPECT_NEAR(epriPhaseLevel(epriHeavyRainPower(kLone, 0), 20), 48.720535251025, kClose);
}

TEST(EpriAudibleNoise, TwinBundleTakesItsOwnConstant) {
  // n = 2: 20 log 2 = 6.020599913280 and K = 2.6 in place of 7.5.
  const CoronaBundle twin{2, 3.0, 45, 16.0};
  EXPECT_NEAR(epriHeavyRainPower(twin, 0), -52.169164792335 + 6.020599913280 - 7.5 + 2.6, kClose);
  // dA as for one conductor: the bundle's spread does not enter it.
  EXPECT_NEAR(epriHeavyRainPower(twin, 0) - epriWetPower(twin, 0), 8.436006712720, kClose);
}

// Three subconductors of 3.0 cm on a 40 cm circle at 17 kV/cm:
//   20 log 3 = 9.542425094393,   665 / 17 = 39.117647058824,   (n-1) d/D = 0.15
//   A5 = 9.542425094393 + 20.993335207665 - 39.117647058824 + 22.9 x 0.15 - 46.4
//      = -51.546886756765
//   dA = 14.2 x 18.744796296023 / 17 - 10.4 - 8 x 0.15 = 4.057418082560
TEST(EpriAudibleNoise, TripleBundleAsWorkedByHand) {
  const CoronaBundle triple{3, 3.0, 40, 17.0};
  EXPECT_NEAR(epriHeavyRainPower(triple, 0), -51.546886756765, kClose);
  EXPECT_NEAR(epriWetPower(triple, 0), -51.546886756765 - 4.057418082560, kClose);
}

TEST(BpaAudibleNoise, PowerAsWorkedByHand) {
  // One conductor: d_eq = 30 mm; 120 log 16 = 144.494397918711, 55 log 30 = 81.241669009581
  //   PWL = -164.6 + 144.494397918711 + 81.241669009581 = 61.136066928292
  EXPECT_NEAR(bpaPower(kLone), 61.136066928292, kClose);
  // 20 m away: 61.136066928292 - 11.4 log 20 - 5.8 = 40.504324977723
  EXPECT_NEAR(bpaPhaseLevel(bpaPower(kLone), 20), 40.504324977723, kClose);
  // Three of them: d_eq = 0.59 x 3^0.48 x 30 = 29.991036033828 mm
  //   PWL = -164.6 + 120 log 17 + 55 log 29.991036033828 = 64.288401339891
  EXPECT_NEAR(bpaPower(CoronaBundle{3, 3.0, 40, 17.0}), 64.288401339891, kClose);
}

TEST(BpaAudibleNoise, AltitudeTermAtEveryAltitude) {
  EXPECT_EQ(bpaAltitudeTerm(0), 0);
  EXPECT_DOUBLE_EQ(bpaAltitudeTerm(150), 0.5);
  EXPECT_DOUBLE_EQ(bpaAltitudeTerm(1500), 5);
}

TEST(CigreRadioNoise, PhaseAsWorkedByHand) {
  // 3.5 x 16 + 12 x 1.5 - 33 log(20/20) - 30 + 5 (1 - 2 (log 5)^2), log 5 = 0.698970004336
  //   = 56 + 18 - 0 - 30 + 5 (1 - 0.977118960) = 44.114409330385
  EXPECT_NEAR(cigrePhaseRadioNoise(kLone, 20, 0.5), 44.114409330385, kClose);
  // At 1 MHz the frequency term is 5 (1 - 2) = -5; 40 m adds -33 log 2 = -9.933899203
  EXPECT_NEAR(cigrePhaseRadioNoise(kLone, 40, 1.0), 56 + 18 - 9.933989856912 - 30 - 5, kClose);
}

TEST(CoronaSums, PhasesAddInPower) {
  const std::array two{50.0, 50.0};
  EXPECT_NEAR(powerSum(two), 50 + 10 * std::log10(2.0), kClose);
  // 10 log (10^6 + 10^5 + 10^4) = 10 log 1110000 = 60.453229787867
  const std::array three{60.0, 50.0, 40.0};
  EXPECT_NEAR(powerSum(three), 60.453229787867, kClose);
  const std::array one{42.5};
  EXPECT_DOUBLE_EQ(powerSum(one), 42.5);
}

struct RadioCase {
  std::vector<double> phases;
  double line;
};

class LineRadioNoiseRule : public testing::TestWithParam<RadioCase> {};

TEST_P(LineRadioNoiseRule, TheHighestPhaseOrTheMeanOfTheTwoHighest) {
  EXPECT_DOUBLE_EQ(lineRadioNoise(GetParam().phases), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineRadioNoiseRule,
                         testing::Values(
                             // One phase: its own value.
                             RadioCase{{44.0}, 44.0},
                             // Leads by more than 3 dB: the highest, wherever it stands.
                             RadioCase{{40.0, 50.0, 45.0}, 50.0},
                             // Leads by exactly 3 dB: the highest (and the mean rule agrees).
                             RadioCase{{47.0, 50.0, 30.0}, 50.0},
                             // Leads by less: the mean of the two highest plus 1.5 dB.
                             RadioCase{{50.0, 47.5, 20.0}, 50.25}, RadioCase{{49.0, 50.0, 48.0}, 51.0},
                             // Two equal highest: 1.5 dB above them.
                             RadioCase{{46.0, 46.0, 46.0}, 47.5}));

TEST(LineRadioNoiseRule, NoStepAtThreeDecibels) {
  // Either side of a lead of 3 dB the two rules meet, so a change of a
  // phase by a hair changes the line by no more.
  for (const double lead : {3 - 1e-9, 3.0, 3 + 1e-9}) {
    const std::array phases{50.0, 50.0 - lead};
    EXPECT_NEAR(lineRadioNoise(phases), 50.0, 1e-9) << lead;
  }
}

TEST(StandardAtmosphere, RelativeAirDensity) {
  EXPECT_DOUBLE_EQ(relativeAirDensity(0), 1);
  // 300 m: T = 286.2 K, delta = (286.2 / 288.15)^4.25588 = 0.971514827541
  EXPECT_NEAR(relativeAirDensity(300), 0.971514827541, kClose);
  // 1500 m: T = 278.4 K, delta = (278.4 / 288.15)^4.25588 = 0.863728355584
  EXPECT_NEAR(relativeAirDensity(1500), 0.863728355584, kClose);
}

TEST(EpriAudibleNoise, AltitudeScalesTheGradientOfThe665Term) {
  // At or below 300 m nothing changes.
  for (const double low : {-100.0, 0.0, 300.0}) {
    EXPECT_EQ(epriAltitudeFactor(low), 1) << low;
    EXPECT_EQ(epriHeavyRainPower(kLone, low), epriHeavyRainPower(kLone, 0)) << low;
  }
  // 1500 m: 0.971514827541 / 0.863728355584 = 1.124792096102, and
  //   A5 = 20.993335207665 - 665 / (16 x 1.124792096102) + 7.5 - 39.1 = -47.557937960094
  EXPECT_NEAR(epriAltitudeFactor(1500), 1.124792096102, kClose);
  EXPECT_NEAR(epriHeavyRainPower(kLone, 1500), -47.557937960094, kClose);
  // dA keeps the gradient unscaled: A5 - A50 is the same at every altitude.
  EXPECT_NEAR(epriHeavyRainPower(kLone, 1500) - epriWetPower(kLone, 1500), 8.436006712720, kClose);
}

}  // namespace
}  // namespace quorvel
