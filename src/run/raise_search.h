#pragma once

#include "plan/options.h"
#include "write/raise_output.h"

// A --find-clearance run: the circuits of the run's RaisePlan raised by
// each whole centimetre from 0 up to 100 m in turn, the section prepared
// afresh (the induced currents solved again) at each, until the field at
// the plan's points is within its limits. Every centimetre is tried, so
// the raise found is the least even where the field does not fall steadily
// as the conductors rise (a raised circuit can come to cancel another's
// field less).

namespace quorvel::profile {

[[nodiscard]] RaiseOutcome findClearance(const ProfileRun& run);

}  // namespace quorvel::profile
