#pragma once

#include <span>
#include <string>

#include "engine/conductor.h"
#include "values/length_units.h"

namespace quorvel::section {

// The conductors as a section file: a header row naming every column the
// reader knows, in the order of its table (lengths in meters, resistances in
// ohm/km), then a row per conductor with every number in the fewest digits
// that read back to the same double, so that the file reads back to the
// same conductors. A text cell is quoted when it holds a comma, a quote, a
// line end or blanks around it; a length or resistance of 0 (none given) is
// left blank, as are an induced wire's current and phase, for the reader
// to induce again.
//
// With `positions` in feet, x and y are written in feet (x_ft, y_ft) and
// the diameters and gmr in inches (diameter_in), as engineers write them,
// each in the fewest digits that read back to the same meters ("-32", not
// "-9.7536000000000005"); a value that no number of feet or inches reads
// back to exactly is written in meters with its unit ("-9.75360000001m").
[[nodiscard]] std::string sectionText(std::span<const Conductor> conductors, LengthUnit positions = LengthUnit::Meters);

}  // namespace quorvel::section
