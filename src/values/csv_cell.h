#pragma once

#include <string>
#include <string_view>

// A cell of comma-separated text as the programs write it: as it is when a
// reader takes it back unchanged, else in double quotes with each quote
// written twice. A cell is quoted when it holds a comma, a quote or a line
// end, when it begins or ends with a blank (which readers drop around an
// unquoted cell), or when it begins with '#' (which a section file reads
// as the start of a comment).

namespace quorvel {

[[nodiscard]] std::string csvCell(std::string_view text);

}  // namespace quorvel
