#pragma once

#include <limits>

// Every stored quantity of Quorvel is a single-precision float. The
// arithmetic inside one assignment is carried out in the x87 extended format
// (64-bit significand) and rounded to single exactly once, when it is stored.
// Writing each store through toSingle makes every rounding point visible.

namespace quorvel {

using Extended = long double;

// Every digit Quorvel shows depends on a 64-bit significand: a long double
// of any other format would give other digits, so it does not build at all.
static_assert(std::numeric_limits<Extended>::digits == 64, "long double must have a 64-bit significand");

// Rounds an extended-precision result to the nearest single, ties to even.
[[nodiscard]] constexpr float toSingle(Extended value) { return static_cast<float>(value); }

// Widens a stored single for use inside an extended-precision expression.
[[nodiscard]] constexpr Extended ext(float value) { return value; }

}  // namespace quorvel
