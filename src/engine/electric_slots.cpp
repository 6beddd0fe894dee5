/*
 * Fills the per-slot electric parameters with defaults and joins them with the pole's geometry and
 * phases into the list that PreparedElectricPole::prepare takes.
 */
#include "engine/electric_slots.h"

namespace quorvel {

namespace {

constexpr double kTransmissionKv = 115;
constexpr double kTransmissionDiameterM = 0.0281;
constexpr double kDistributionKv = 12.47;
constexpr double kDistributionDiameterM = 0.0183;
constexpr double kNeutralDiameterM = 0.0101;
constexpr int kLastTransmissionSlot = 6;

}  // namespace

ElectricTable defaultElectricTable() {
  ElectricTable table;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    ElectricSlot& s = table[slot];
    if (slot <= kLastTransmissionSlot) {
      s.kvLineToLine = kTransmissionKv;
      s.diameterM = kTransmissionDiameterM;
    } else if (slot < kNeutralSlot) {
      s.kvLineToLine = kDistributionKv;
      s.diameterM = kDistributionDiameterM;
    } else if (slot == kNeutralSlot) {
      // The voltage stays at its initial 0, which grounds the neutral.
      s.diameterM = kNeutralDiameterM;
    } else {
      // The diameter stays 0, so with this flag cleared, prepare rejects a cable above ground
      // until one is set.
      s.shielded = true;
    }
  }
  return table;
}

std::vector<ElectricConductor> electricConductors(const ConductorTable& pole, const ElectricTable& electric) {
  std::vector<ElectricConductor> conductors;
  conductors.reserve(kSlotCount);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ElectricSlot& e = electric[slot];
    if (e.shielded) {
      continue;
    }
    const ConductorSlot& c = pole[slot];
    // A skipped slot shifts later indexes, so each entry carries its slot number; an arm of 3 m
    // gives x = -3.
    conductors.push_back({slot, -static_cast<double>(c.armM), c.heightM, c.phaseDeg, e.kvLineToLine, e.diameterM,
                          e.subconductors, e.bundleDiameterM});
  }
  return conductors;
}

}  // namespace quorvel
