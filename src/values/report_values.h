#pragma once

#include <optional>
#include <string>

#include "model/precision.h"

// The roundings and texts of the Problem Solution report, apart from any
// console so that they can be checked on their own.

namespace quorvel {

// The nearest whole number, ties to even, in floating point: within
// -32768..32767 the same as the 16-bit rounding, and beyond it no integer
// overflows.
[[nodiscard]] Extended roundWhole(Extended value);

// The value to hundredths, stored as a single: the hundredfold value rounded
// to a whole number, then divided by 100, at any magnitude.
[[nodiscard]] float hundredths(Extended value);

// The mean field in microtesla to thousandths (hundredths of a milligauss),
// at any magnitude.
[[nodiscard]] float microtesla(float meanMilligauss);

// The direction of the field vector (x, y) in degrees, to tenths, from 0.1
// to 360: +X gives 90, +Y 180. A zero X counts as approached from the
// positive side. A zero vector has no direction.
[[nodiscard]] std::optional<float> dipoleDegrees(float x, float y);

// A coordinate as the closing lines show it: the number text of its
// hundredths, in the display unit. A value beyond the single range, which
// the number text cannot take, is written in the same exponent form.
[[nodiscard]] std::string coordinateText(Extended displayValue);

// A mean text: the number text without its leading blanks, with "0" in front
// when it reads as less than 1 (".39" gives "0.39", " 0" gives "00").
[[nodiscard]] std::string meanText(float value);

}  // namespace quorvel
