#pragma once

#include "model/line_model.h"

// The numbers a typed length becomes, worked out from the value itself
// rather than by writing its text and reading it back: the same doubles and
// singles, at a fraction of the cost, for runs of millions of points.

namespace quorvel {

// The double nearest to `value` rounded to `digits` (1 to 17) significant
// decimal digits, half to even on its exact binary value: what printing it
// with "%.<digits>g" and reading the text back gives.
[[nodiscard]] double roundedToDigits(double value, int digits);

// The coordinate the coordinate dialogue stores for the reply `value` in
// `unit` (a finite value within the single range): the length entry's
// single, in meters, through its number text, plus 1E-05 (see
// length_reply.h).
[[nodiscard]] float coordinateOfValue(double value, Unit unit);

}  // namespace quorvel
