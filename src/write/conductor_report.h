#pragma once

#include <string>

#include "plan/options.h"

// --conductors: one row per conductor in use instead of points: its name,
// its current and phase as the fields use them (an induced one as solved),
// and its surface gradients, maximum and average (kV/cm RMS), blank for a
// conductor that takes no part in the electric field. When some conductor
// carries no current (an open one, a sheath bonded at one point or
// cross-bonded), two columns more: the voltage induced along it and its
// angle, induced_V_km and induced_V_km_angle (induced_V_mi, per mile, in
// feet), blank for the others.

namespace quorvel::profile {

// The rows as an aligned table, with the highest gradient of all after
// it (RMS and peak), or as CSV with a header row and round-trip digits.
[[nodiscard]] std::string conductorReport(const ProfileRun& run, bool csv);

}  // namespace quorvel::profile
