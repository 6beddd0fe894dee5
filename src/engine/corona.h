#pragma once

#include <span>

// The audible noise and the radio interference a line's energised bundles
// generate in corona, from each bundle's geometry and its maximum surface
// gradient, by the empirical formulas fitted on test lines: the EPRI
// reference book's audible noise in rain, the BPA audible noise (Chartier
// and Stearns) and the CIGRE radio interference in fair weather. Logarithms
// are to base 10; every formula is as published, in double precision.

namespace quorvel {

// One phase's bundle: n subconductors of diameter d on a circle of
// diameter D, and its maximum surface gradient, kV/cm RMS.
struct CoronaBundle {
  int subconductors = 1;
  double diameterCm = 0;
  double bundleDiameterCm = 0;
  double maxGradientKvCm = 0;
};

// The standard atmosphere's relative air density at an altitude: the air's
// density there over that at sea level, 15 °C and 101.325 kPa.
[[nodiscard]] double relativeAirDensity(double altitudeM);

// What the gradient in the EPRI formulas' 665/g term is multiplied by at an
// altitude: delta(300 m) / delta(H) above 300 m, where the test lines
// stood, and 1 at or below it.
[[nodiscard]] double epriAltitudeFactor(double altitudeM);

// The generated acoustic power in heavy rain (L5), dB above 1 W/m, and in
// wet conditions after rain (L50): A5 and A50 = A5 - dA.
[[nodiscard]] double epriHeavyRainPower(const CoronaBundle& bundle, double altitudeM);
[[nodiscard]] double epriWetPower(const CoronaBundle& bundle, double altitudeM);

// One phase's term of the EPRI level, dB(A), R metres from its bundle:
// A + 114.3 - 10 log R - 0.02 R.
[[nodiscard]] double epriPhaseLevel(double powerDb, double distanceM);

// The BPA acoustic power of a bundle, PWL = -164.6 + 120 log g + 55 log
// d_eq, d_eq in mm (d for fewer than three subconductors, else
// 0.59 n^0.48 d).
[[nodiscard]] double bpaPower(const CoronaBundle& bundle);

// One phase's term of the BPA rain L50, dB(A): PWL - 11.4 log R - 5.8.
[[nodiscard]] double bpaPhaseLevel(double powerDb, double distanceM);

// The BPA altitude term, A_m / 300 dB, as published: at every altitude.
[[nodiscard]] double bpaAltitudeTerm(double altitudeM);

// The BPA L5 and fair-weather levels from the rain L50.
inline constexpr double kBpaL5AboveL50Db = 3.5;
inline constexpr double kBpaFairBelowL50Db = 25;

// One phase's CIGRE radio interference in fair weather, dB above 1 µV/m,
// at an antenna R metres from its bundle, at f MHz:
// 3.5 g + 12 r - 33 log(R/20) - 30 + 5 (1 - 2 (log 10f)^2), r the
// subconductor's radius in cm.
[[nodiscard]] double cigrePhaseRadioNoise(const CoronaBundle& bundle, double distanceM, double frequencyMHz);

// The phases' levels together, 10 log of the sum of 10^(L/10): the noise of
// independent sources adds in power. PowerSum adds them one at a time.
class PowerSum {
 public:
  void add(double levelDb);
  [[nodiscard]] double totalDb() const;

 private:
  double sum_ = 0;
};
[[nodiscard]] double powerSum(std::span<const double> levelsDb);

// The line's radio interference from its phases': the highest when it
// leads the next by 3 dB or more, else the mean of the two highest plus
// 1.5 dB (the two agree at 3 dB). A line of one phase has its value.
// RadioNoiseLeaders keeps the two highest of the phases as they come.
class RadioNoiseLeaders {
 public:
  void add(double phaseDb);
  [[nodiscard]] double lineDb() const;

 private:
  int count_ = 0;
  double highest_ = 0;
  double next_ = 0;
};
[[nodiscard]] double lineRadioNoise(std::span<const double> phasesDb);

// The ranges the formulas were fitted on: lines of 230 to 1500 kV, bundles
// of 1 to 16 subconductors.
inline constexpr double kCoronaLowestKv = 230;
inline constexpr double kCoronaHighestKv = 1500;
inline constexpr int kCoronaMostSubconductors = 16;

}  // namespace quorvel
