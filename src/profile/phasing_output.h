#pragma once

#include <string>

#include "profile/options.h"
#include "profile/phasing_report.h"

// The output of --optimise-phasing: what the search kept lowest and over
// which points, the circuits, how many arrangements there are and how
// many count, then a row for the present arrangement and one for each of
// the best, ranked, with the objective, the fields at each right-of-way
// edge (or each field's peak and where it is) and each circuit's phases in
// the order of its conductors.

namespace quorvel::profile {

// As an aligned table (the magnetic field in the unit of --b-unit, lengths
// in the run's unit), or as CSV with round-trip digits, the magnetic field
// in mG and one column per circuit conductor holding its phase.
[[nodiscard]] std::string phasingText(const ProfileRun& run, const PhasingReport& report, bool csv);

}  // namespace quorvel::profile
