#pragma once

#include <string>
#include <string_view>

#include "section/space_rows.h"

// A tower file: the conductors of lines in three dimensions, a row per
// conductor per tower (the columns are the table of space_columns.h).
// Each line's towers are taken in the order of their numbers (the tower
// column), wherever their rows stand in the file. A tower stands at x, y;
// its cross-arm points along `rotation` (degrees clockwise from +y), and a
// conductor hangs at `offset` along it (negative on the other side) at
// `height`. A line's first tower names its conductors; every later tower
// carries each of them once, and a row naming a conductor its line's first
// tower does not carry is refused (a line is known by its first tower). A
// conductor's electrical columns are given on its first tower's row, and
// blank or equal on its later ones. `sag` (or `midspan_height`) on a
// tower's row is that of the span to the line's next tower. Each conductor
// is named "LINE/CONDUCTOR", its circuit is its line, and its current
// flows from the first tower towards the last. The towers are kept too,
// each where it stands with its own number, for the plan map.

namespace quorvel::section {

// Reads and checks a tower file's text, as named `fileName` in messages.
// Throws SectionError "FILE:LINE: what".
[[nodiscard]] SpaceFile readTowers(std::string_view text, const std::string& fileName);

}  // namespace quorvel::section
