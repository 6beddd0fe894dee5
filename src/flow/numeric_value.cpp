#include "flow/numeric_value.h"

// PLACEHOLDER until the replies land.
#include <cstdlib>
#include <string>

namespace quorvel {

double numericValue(std::string_view text) { return std::strtod(std::string(text).c_str(), nullptr); }

}  // namespace quorvel
