#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "model/precision.h"

// The number text and the number masks printed on the console.

namespace quorvel {

// The values are singles, or products not yet stored, which show in exponent
// form when they lie beyond the single range.

// Prints the number text and one blank as one item, then the ending.
void printNumber(Console& console, Extended value, Ending ending);

// Prints each value through the mask, one right after the other, where the
// cursor stands (no room test), then the ending (NoBreak or EndLine).
void printMasked(Console& console, std::string_view mask, std::initializer_list<Extended> values, Ending ending);

}  // namespace quorvel
