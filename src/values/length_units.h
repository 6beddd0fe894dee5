#pragma once

#include <optional>
#include <string_view>

// Lengths in double precision with the units engineers write them in: a
// plain number followed by an optional unit, "12.5ft", "28.1 mm", "3f",
// "36in". The unit is m, cm, mm, ft (or f) or in, in any case. Used where a
// length is a double (a section's conductor, the profile's lengths), not
// where the interactive program's single-precision reply rules apply.

namespace quorvel {

enum class LengthUnit { Meters, Centimeters, Millimeters, Feet, Inches };

// What one unit is in meters (the foot and inch exactly 0.3048 m and
// 0.0254 m).
[[nodiscard]] double metersPer(LengthUnit unit);

// The unit's usual symbol: "m", "cm", "mm", "ft", "in".
[[nodiscard]] std::string_view unitSymbol(LengthUnit unit);

// The unit a symbol names ("m", "cm", "mm", "ft", "f", "in", any case), or
// nothing.
[[nodiscard]] std::optional<LengthUnit> lengthUnitNamed(std::string_view symbol);

// A length as typed: the number and the unit it was given in.
struct TypedLength {
  double value = 0;
  LengthUnit unit = LengthUnit::Meters;

  [[nodiscard]] double meters() const { return value * metersPer(unit); }
};

// The number a text reads as: a finite plain number (an optional sign,
// digits with at most one point, an optional exponent with E or D), blanks
// around it allowed.
[[nodiscard]] std::optional<double> finiteNumber(std::string_view text);

// The length a text reads as, with `unstated` the unit of a bare number.
// Blanks around the text and between the number and the unit are allowed.
// Nothing when the text is not a finite plain number with at most one unit.
[[nodiscard]] std::optional<TypedLength> typedLength(std::string_view text, LengthUnit unstated);

}  // namespace quorvel
