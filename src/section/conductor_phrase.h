#pragma once

#include <string>
#include <string_view>

#include "engine/conductor.h"

namespace quorvel::section {

// How a message names a conductor: `conductor "A1"` when it has a name,
// followed by ` (where)` when `where` is given; `the conductor of where`
// (`where` such as "line 7") when it has none.
[[nodiscard]] std::string conductorPhrase(const Conductor& conductor, std::string_view where);

}  // namespace quorvel::section
