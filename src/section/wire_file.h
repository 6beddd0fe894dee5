#pragma once

#include <string>
#include <string_view>

#include "section/space_rows.h"

// A wire file: conductors drawn point by point (a substation's buses and
// risers, a cable's route, a crossing line), a row per point of a path in
// order (the columns are the table of space_columns.h). A wire's rows
// stand together in the file; its electrical columns are given on its
// first row and blank or equal on its later ones; `sag` on a row is that of
// the span to the next point. Its current flows from its first point
// towards its last.

namespace quorvel::section {

// Reads and checks a wire file's text, as named `fileName` in messages.
// Throws SectionError "FILE:LINE: what".
[[nodiscard]] SpaceFile readWires(std::string_view text, const std::string& fileName);

}  // namespace quorvel::section
