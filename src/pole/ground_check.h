#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/electric_slots.h"
#include "model/line_model.h"
#include "pole/pole.h"

// The conductors of a pole that stand where an overhead line cannot: a
// height of 0 or below is accepted (the magnetic field is worked out for it
// as for any other), but it is almost always a slip, so it is named. Two
// conductors that touch, or one that reaches the ground from above, give no
// electric field, so the profile program refuses such a pole; the
// interactive program refuses it alike, so that what it saves the profile
// program reads.

namespace quorvel {

// One line for each overhead conductor (slots 1 to 10; the underground
// cable, slot 11, belongs below the ground) at a height of 0 or below, with
// its height in `unit`: "the neutral conductor (slot 10) is at or below the
// ground (height -0.5 m)".
[[nodiscard]] std::vector<std::string> conductorsAtOrBelowGround(const ConductorTable& table, Unit unit);

// Why the profile program would refuse the pole's conductors as they stand
// (conductors that touch or overlap, one that reaches the ground, a bundle
// whose subconductors touch, ...), or nothing.
[[nodiscard]] std::optional<std::string> geometryRefusal(const ConductorTable& table, const ElectricTable& electric);

// The same for a pole read from a file, as "NAME:LINE: reason" with the
// line of the conductor at fault (of two that touch, the line of the one in
// the later slot when the file gives it, else the other's), or "NAME:
// reason" when the file gives neither.
[[nodiscard]] std::optional<std::string> geometryRefusal(const ConductorTable& table, const ElectricTable& electric,
                                                         const PoleFileLines& file);

}  // namespace quorvel
