/*
 * Turns a bundle's size and surface gradient into decibel levels of audible noise and radio
 * interference. The EPRI and BPA noise takes two steps: a power function first, then the same
 * family's phase-level function, which takes off the loss over distance; the CIGRE formula does
 * both at once. The phases' levels are then merged in an accumulator, which adds powers or keeps
 * the two highest. Only the accumulators hold state.
 */
#include "engine/corona.h"

#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// The standard atmosphere's lowest layer: sea-level temperature, the lapse
// rate and the exponent of its pressure.
constexpr double kSeaLevelKelvin = 288.15;
constexpr double kLapseKelvinPerM = 0.0065;
constexpr double kPressureExponent = 5.25588;

// The altitude the EPRI formulas' test lines stood at.
constexpr double kEpriTestAltitudeM = 300;

// d / D of a bundle of three or more, the term its spread adds.
double spreadOf(const CoronaBundle& b) { return (b.subconductors - 1) * b.diameterCm / b.bundleDiameterCm; }

}  // namespace

double relativeAirDensity(double altitudeM) {
  const double kelvin = kSeaLevelKelvin - kLapseKelvinPerM * altitudeM;
  const double pressureRatio = std::pow(kelvin / kSeaLevelKelvin, kPressureExponent);
  // By the ideal gas law density goes as pressure over temperature, so the colder air aloft wins
  // back part of what the pressure loses.
  return pressureRatio * (kSeaLevelKelvin / kelvin);
}

double epriAltitudeFactor(double altitudeM) {
  if (altitudeM <= kEpriTestAltitudeM) {
    return 1;
  }
  // Thinner air makes this ratio exceed 1, which raises the effective gradient. At 300 m it equals
  // 1, so the two branches meet without a step.
  return relativeAirDensity(kEpriTestAltitudeM) / relativeAirDensity(altitudeM);
}

double epriHeavyRainPower(const CoronaBundle& b, double altitudeM) {
  const int n = b.subconductors;
  const double g = b.maxGradientKvCm * epriAltitudeFactor(altitudeM);
  // The gradient stands in a divisor, so a higher one subtracts less and the power rises.
  const double common = 20 * std::log10(n) + 44 * std::log10(b.diameterCm) - 665 / g;
  if (n >= 3) {
    return common + 22.9 * spreadOf(b) - 46.4;
  }
  const double k = n == 1 ? 7.5 : 2.6;
  return common + k - 39.1;
}

double epriWetPower(const CoronaBundle& b, double altitudeM) {
  // The onset gradient of the wet conductor; dA takes the gradient as it is.
  const double onset = 24.4 / std::pow(b.diameterCm, 0.24);
  const double ratio = onset / b.maxGradientKvCm;
  // With one or two subconductors and a gradient equal to the onset, the ratio is 1 and the drop
  // 14.2 - 8.2 = 6 dB.
  const double drop = b.subconductors <= 2 ? 14.2 * ratio - 8.2 : 14.2 * ratio - 10.4 - 8 * spreadOf(b);
  return epriHeavyRainPower(b, altitudeM) - drop;
}

double epriPhaseLevel(double powerDb, double distanceM) {
  return powerDb + 114.3 - 10 * std::log10(distanceM) - 0.02 * distanceM;
}

double bpaPower(const CoronaBundle& b) {
  const int n = b.subconductors;
  const double millimetres = b.diameterCm * 10;
  // Four subconductors of 30 mm count as one of about 34.4 mm, as 0.59 x 4^0.48 is about 1.148.
  const double equivalent = n < 3 ? millimetres : 0.59 * std::pow(n, 0.48) * millimetres;
  return -164.6 + 120 * std::log10(b.maxGradientKvCm) + 55 * std::log10(equivalent);
}

double bpaPhaseLevel(double powerDb, double distanceM) { return powerDb - 11.4 * std::log10(distanceM) - 5.8; }

double bpaAltitudeTerm(double altitudeM) { return altitudeM / 300; }

double cigrePhaseRadioNoise(const CoronaBundle& b, double distanceM, double frequencyMHz) {
  const double radiusCm = b.diameterCm / 2;
  // The frequency part of the sum is 5 dB at 0.1 MHz, where this logarithm is 0, and -5 dB at 1
  // MHz, where it is 1.
  const double frequencyTerm = std::log10(10 * frequencyMHz);
  return 3.5 * b.maxGradientKvCm + 12 * radiusCm - 33 * std::log10(distanceM / 20) - 30 +
         5 * (1 - 2 * frequencyTerm * frequencyTerm);
}

void PowerSum::add(double levelDb) { sum_ += std::pow(10.0, levelDb / 10); }

// With nothing added the sum is 0 and the level minus infinity. Two levels of 50 dB give about 53
// dB.
double PowerSum::totalDb() const { return 10 * std::log10(sum_); }

double powerSum(std::span<const double> levelsDb) {
  PowerSum sum;
  for (const double level : levelsDb) {
    sum.add(level);
  }
  return sum.totalDb();
}

void RadioNoiseLeaders::add(double phaseDb) {
  // The count is tested because levels can be negative, and the starting zeros must not pass for
  // phases. After 40, 45 and 42 the pair kept is 45 and 42.
  if (count_ == 0 || phaseDb > highest_) {
    next_ = highest_;
    highest_ = phaseDb;
  } else if (count_ == 1 || phaseDb > next_) {
    next_ = phaseDb;
  }
  ++count_;
}

double RadioNoiseLeaders::lineDb() const {
  if (count_ == 0) {
    return -std::numeric_limits<double>::infinity();
  }
  if (count_ == 1 || highest_ - next_ >= 3) {
    return highest_;
  }
  // Levels of 45 and 44 dB give 44.5 + 1.5 = 46 dB.
  return (highest_ + next_) / 2 + 1.5;
}

double lineRadioNoise(std::span<const double> phasesDb) {
  RadioNoiseLeaders leaders;
  for (const double phase : phasesDb) {
    leaders.add(phase);
  }
  return leaders.lineDb();
}

}  // namespace quorvel
