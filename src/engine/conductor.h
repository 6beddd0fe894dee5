#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One long straight conductor parallel to the others and to the ground, as
// a cross-section of any line gives it. Double precision throughout;
// lengths in meters.

namespace quorvel {

struct Conductor {
  std::string name;            // how outputs name it; empty for its number in the set
  std::string circuit;         // groups a circuit's conductors; may be empty
  double xM = 0;               // horizontal position
  double yM = 0;               // height above ground; negative is below ground
  double amps = 0;             // RMS current of the whole bundle; below 0 it flows the other way
  double phaseDeg = 0;         // phase angle of its voltage, and of its current unless currentPhaseDeg says
  double kvLineToLine = 0;     // its circuit's voltage, kV line to line RMS; 0 is grounded
  double diameterM = 0;        // each subconductor's; 0 for none given
  int subconductors = 1;       // conductors in its bundle
  double bundleDiameterM = 0;  // the circle through the subconductors' centres
  // A cable whose sheath keeps its electric field in: it carries current
  // but takes no part in the electric field, wherever it lies.
  bool shielded = false;
  // For the earth-return impedances: each subconductor's AC resistance at
  // the line's frequency and its geometric mean radius; 0 for none given.
  double resistanceOhmKm = 0;
  double gmrM = 0;
  // A continuously grounded wire: its current (amps, phaseDeg) is the one
  // the other conductors' currents induce in it (induced_currents.h).
  bool induced = false;
  // The current's angle where it differs from the voltage's (a reversed
  // power flow, a power factor); none when it is phaseDeg.
  std::optional<double> currentPhaseDeg{};
  // A cable's metallic sheath (or screen): the name of its core, the
  // conductor it is coaxial with, at whose place it stands; its diameter is
  // the tube's mean diameter and its resistance the whole tube's. Empty for
  // a conductor that is no sheath.
  std::string sheathOf{};
  // How a sheath is bonded (one of the words below); empty for a conductor that is
  // no sheath.
  std::string bonding{};
  // A conductor open at an end (an insulated fence wire, a pipeline, a
  // communication pair): no current, only the voltage induced along it.
  bool open = false;
};

// The bondings of a sheath. Bonded at both ends it is a continuously
// grounded loop, whose current is induced; bonded at one point, or
// cross-bonded in three equal minor sections, it carries none, and stands
// at the voltage induced along it (that of each minor section).
inline constexpr std::string_view kBothEnds = "both-ends";
inline constexpr std::string_view kSinglePoint = "single-point";
inline constexpr std::string_view kCrossBonded = "cross-bonded";

[[nodiscard]] inline bool isSheath(const Conductor& c) { return !c.sheathOf.empty(); }

// Whether a conductor carries no current and has the voltage induced along
// it worked out: an open conductor, or a sheath not bonded at both ends.
[[nodiscard]] inline bool carriesNoCurrent(const Conductor& c) {
  return c.open || (isSheath(c) && c.bonding != kBothEnds);
}

// The angle of a conductor's current, degrees.
[[nodiscard]] inline double currentAngleDeg(const Conductor& c) { return c.currentPhaseDeg.value_or(c.phaseDeg); }

// Whether a conductor takes part in the electric field: above the ground,
// unless its sheath keeps the field in. Below the ground (and shielded) it
// carries current but gives no electric field above it; a sheath, holding
// its core's field in, gives none outside it either.
[[nodiscard]] inline bool takesPartInElectricField(const Conductor& c) {
  return !c.shielded && c.yM > 0 && !isSheath(c);
}

// The most conductors a section may have: the electric field's charges are
// solved from a dense system of this order, which takes seconds and some
// hundreds of megabytes at the bound.
inline constexpr std::size_t kMostConductors = 5000;

}  // namespace quorvel
