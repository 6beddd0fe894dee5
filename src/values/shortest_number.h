#pragma once

#include <string>

namespace quorvel {

// The shortest decimal text that reads back as exactly `value` ("28.1",
// "1e-05", "-0.3048"); "nan", "inf" and "-inf" for the others. Zero is
// written "0", never "-0".
[[nodiscard]] std::string shortest(double value);

}  // namespace quorvel
