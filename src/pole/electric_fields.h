#pragma once

#include <optional>
#include <string_view>

#include "engine/electric_slots.h"

// The electric fields of a pole slot as texts: the circuit's voltage, the
// conductor's diameter and its bundle, set from a value of the command line
// or a pole file.

namespace quorvel {

enum class ElectricSlotField { Kv, Diameter, Bundle, BundleDiameter };

// "kv", "diameter", "bundle" or "bundle-diameter".
[[nodiscard]] std::optional<ElectricSlotField> electricSlotFieldNamed(std::string_view name);
[[nodiscard]] std::string_view electricSlotFieldName(ElectricSlotField field);

// The most subconductors a bundle may have.
inline constexpr int kMostSubconductors = 16;

// Writes one electric field of one slot (1 to 11) from a value text: a
// voltage in kV line to line RMS (a number, 0 or more; 0 is grounded), a
// diameter as a length in m, cm, mm, ft (or f) or in, meters without a unit
// (above zero and at most 0.2 m for the conductor, 0 to 5 m for the bundle;
// a larger one is refused with the number in a smaller unit that would
// fit, "did you mean 28.1mm?"), a bundle as a
// whole number of subconductors from 1 to kMostSubconductors. The neutral
// (slot 10) is grounded, so its voltage cannot be set; the underground
// cable (slot 11) is shielded, so none of its electric fields can. Throws
// PoleError with the reason (without the option or file name).
void setElectricSlotField(ElectricTable& table, int slot, ElectricSlotField field, std::string_view value);

// A diameter text in meters, in double precision, or nothing when it is not
// a number with at most one unit (see above).
[[nodiscard]] std::optional<double> diameterMeters(std::string_view text);

}  // namespace quorvel
