#pragma once

#include <array>
#include <vector>

#include "engine/electric_field.h"
#include "model/line_model.h"

// What the electric field needs of each pole slot besides its place and
// phase, which stay in the ConductorTable. Double precision, like the field.

namespace quorvel {

struct ElectricSlot {
  double kvLineToLine = 0;     // the circuit's voltage, kV line to line RMS; 0 is grounded
  double diameterM = 0;        // diameter of one subconductor, meters
  int subconductors = 1;       // conductors in the bundle
  double bundleDiameterM = 0;  // diameter of the circle through the subconductors' centres, meters
  bool shielded = false;       // a cable whose sheath keeps its field in: none above ground
};

// The electric parameters of the eleven slots, numbered 1 to 11 as in the
// ConductorTable.
class ElectricTable {
 public:
  ElectricSlot& operator[](int slot) { return slots_.at(static_cast<std::size_t>(slot - 1)); }
  const ElectricSlot& operator[](int slot) const { return slots_.at(static_cast<std::size_t>(slot - 1)); }

 private:
  std::array<ElectricSlot, kSlotCount> slots_{};
};

// Typical values, to be replaced by the line's own: the transmission
// circuits (slots 1 to 6) at 115 kV with 28.1 mm conductors, the
// distribution circuit (7 to 9) at 12.47 kV with 18.3 mm conductors, the
// neutral (10) grounded with a 10.1 mm conductor, and the underground cable
// (11) shielded. One subconductor each.
[[nodiscard]] ElectricTable defaultElectricTable();

// The pole's conductors for the electric field, in slot order: every slot
// but the shielded ones, at X = -armM, with the slot's phase as the phase of
// its voltage. Those at or below the ground are kept here; the preparation
// leaves them out.
[[nodiscard]] std::vector<ElectricConductor> electricConductors(const ConductorTable& pole,
                                                                const ElectricTable& electric);

}  // namespace quorvel
