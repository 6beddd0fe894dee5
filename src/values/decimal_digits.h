#pragma once

#include <array>

// The decimal rounding behind every number the system shows. A magnitude is
// held as its significant digits and the power of ten of the first one:
// digits "2675", exponent 0 stands for 2.675; digits "5", exponent -1 for .5;
// no digits at all for zero. Trailing zeros are never kept.
//
// A stored single is first expanded to 16 significant digits (its exact
// decimal value, correctly rounded); every later rounding looks only at the
// digit after the last one kept in that string and goes half away from zero.
// So the single nearest 2.675 (2.67499995...) keeps 2.67 at two places, and
// 0.125, stored exactly, becomes 0.13.

namespace quorvel {

struct DecimalDigits {
  static constexpr int kMaxDigits = 16;

  std::array<char, kMaxDigits + 1> digits{};  // '0'..'9', the first not '0'
  int count = 0;                              // 0 for zero
  int exponent = 0;                           // power of ten of digits[0]

  [[nodiscard]] bool isZero() const { return count == 0; }
  // The digit standing at 10^power, '0' outside the kept digits.
  [[nodiscard]] char digitAt(int power) const {
    const int index = exponent - power;
    return index >= 0 && index < count ? digits[static_cast<unsigned>(index)] : '0';
  }
  // How many digits the magnitude has before the point; 0 below 1.
  [[nodiscard]] int integerDigits() const { return isZero() || exponent < 0 ? 0 : exponent + 1; }
};

// The magnitude of a finite single, to 16 significant digits.
[[nodiscard]] DecimalDigits expandSingle(float value);

// Keeps the first `keep` significant digits, half away from zero on the next
// one. A carry through all of them gives a 1 at the next higher power; keep
// 0 or less rounds to zero or to one unit of the power just above the digits.
[[nodiscard]] DecimalDigits roundToDigits(const DecimalDigits& value, int keep);

// Rounds to `places` digits after the point, half away from zero.
[[nodiscard]] DecimalDigits roundToPlaces(const DecimalDigits& value, int places);

}  // namespace quorvel
