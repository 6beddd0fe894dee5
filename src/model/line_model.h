#pragma once

#include <array>
#include <string_view>

#include "model/neutral_history.h"
#include "model/precision.h"

// The one shared record of a run: the eleven conductor slots of the pole,
// the unit lengths are shown in, and the neutral's history, which one solve
// hands to the next.

namespace quorvel {

// One conductor. Lengths are always meters; the display unit only scales
// them when they are shown.
struct ConductorSlot {
  float phaseDeg = 0;  // phase of the current within the AC cycle, degrees
  float amps = 0;      // root-mean-square current, amperes
  float armM = 0;      // signed horizontal distance from the pole centre
  float heightM = 0;   // height above ground; negative is below ground
};

inline constexpr int kSlotCount = 11;
inline constexpr int kNeutralSlot = 10;
inline constexpr int kUndergroundSlot = 11;

// How a message names the conductor of a slot, e.g. "neutral conductor".
[[nodiscard]] std::string_view conductorName(int slot);

// Slots are numbered 1 to 11, as everywhere on the screens:
// 1-3 left transmission circuit (upper, middle, lower), 4-6 right circuit,
// 7-9 distribution (left, middle, right), 10 neutral, 11 underground cable.
class ConductorTable {
 public:
  ConductorSlot& operator[](int slot) { return slots_.at(static_cast<std::size_t>(slot - 1)); }
  const ConductorSlot& operator[](int slot) const { return slots_.at(static_cast<std::size_t>(slot - 1)); }

 private:
  std::array<ConductorSlot, kSlotCount> slots_{};
};

// How lengths are shown and how typed lengths without a suffix are read.
// Lengths are held in meters whatever the unit; it only scales them when
// they are shown.
enum class Unit { Meters, Feet };

// What a length in meters is multiplied by to be shown in the unit.
[[nodiscard]] constexpr float unitFactor(Unit unit) { return unit == Unit::Feet ? 3.2808F : 1.0F; }

// The unit's name as the screens write it, "meters" or "feet"; each screen
// puts its own blanks around it.
[[nodiscard]] constexpr std::string_view unitLabel(Unit unit) { return unit == Unit::Feet ? "feet" : "meters"; }

// The international foot in meters, exact by definition: every length
// given or shown in feet is converted with this one value.
inline constexpr double kMetersPerFoot = 0.3048;

// The foot as the pole's singles hold it, the single nearest kMetersPerFoot
// (rounded once): converts typed feet to meters. Not the inverse of the
// feet factor 3.2808: their product is 0.99998788.
inline constexpr float kFeetToMeters = toSingle(kMetersPerFoot);

// The square root of 2 as a single: converts an RMS current to its amplitude.
inline constexpr float kPeakFactor = 1.41421354F;
// The single nearest to pi/180; the shorter literal 0.01745329 would give
// the next lower single.
inline constexpr float kDegToRad = 0.017453292F;

struct LineModel {
  ConductorTable table;
  Unit unit = Unit::Meters;
  NeutralHistory neutral;  // what the last solve left of the neutral tracking

  // Sets every slot, the unit and the history to their start-up values.
  void loadDefaults();
};

}  // namespace quorvel
