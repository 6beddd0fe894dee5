/*
 * Builds a pole's conductor set from its current and electric tables. The distribution phasors are
 * first summed into one return current, which then replaces the stored current of the neutral and,
 * if it has an arm, the underground cable.
 */
#include "engine/pole_conductors.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace quorvel {

namespace {

constexpr int kFirstDistribution = 7;
constexpr int kLastDistribution = 9;

std::complex<double> phasorOf(const ConductorSlot& slot) {
  return std::polar(static_cast<double>(slot.amps), static_cast<double>(slot.phaseDeg) * (std::numbers::pi / 180));
}

}  // namespace

std::vector<Conductor> poleConductors(const ConductorTable& pole, const ElectricTable& electric) {
  std::complex<double> returnCurrent;
  for (int slot = kFirstDistribution; slot <= kLastDistribution; ++slot) {
    // Equal currents 120 degrees apart cancel, but 10 A in each phase at 0 degrees gives 30 A at
    // 180, or 15 A on each path when shared.
    returnCurrent -= phasorOf(pole[slot]);
  }
  const bool shared = pole[kUndergroundSlot].armM != 0;
  const std::complex<double> neutralCurrent = shared ? returnCurrent / 2.0 : returnCurrent;

  std::vector<Conductor> conductors;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ConductorSlot& c = pole[slot];
    const ElectricSlot& e = electric[slot];
    Conductor conductor;
    conductor.xM = -static_cast<double>(c.armM);
    conductor.yM = c.heightM;
    conductor.amps = c.amps;
    conductor.phaseDeg = c.phaseDeg;
    if (slot == kNeutralSlot || (slot == kUndergroundSlot && shared)) {
      conductor.amps = std::abs(neutralCurrent);
      // A zero phasor has no direction, so its phase is set to 0.
      conductor.phaseDeg = conductor.amps == 0 ? 0 : std::arg(neutralCurrent) * (180 / std::numbers::pi);
    } else if (slot == kUndergroundSlot) {
      // Without an arm the cable carries nothing here, whatever current its slot stores.
      conductor.amps = 0;
      conductor.phaseDeg = 0;
    }
    conductor.kvLineToLine = e.kvLineToLine;
    conductor.diameterM = e.diameterM;
    conductor.subconductors = e.subconductors;
    // Dropped for a single conductor, as sectionProblem tests this value's sign and finiteness
    // even then.
    conductor.bundleDiameterM = e.subconductors > 1 ? e.bundleDiameterM : 0;
    conductor.shielded = e.shielded;
    conductors.push_back(conductor);
  }
  return conductors;
}

}  // namespace quorvel
