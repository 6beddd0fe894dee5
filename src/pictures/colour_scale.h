#pragma once

#include <cstdint>
#include <string>

// The colours of the pictures: one perceptually ordered ramp, from a dark
// blue violet through teal and green to yellow, so that a higher field
// always looks brighter, also to a reader who cannot tell red from green or
// who prints the picture in grey.

namespace quorvel::pictures {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// "#rrggbb".
[[nodiscard]] std::string hexText(Rgb colour);

// The ramp at a fraction from 0 (darkest) to 1 (brightest), clamped.
[[nodiscard]] Rgb rampColour(double fraction);

// Maps values to the ramp on a logarithmic scale: low to the ramp's start,
// high to its end, values between by the logarithm of their ratio to low.
class LogColourScale {
 public:
  // Low and high must be positive; when they are equal every value lies in
  // the middle of the ramp.
  LogColourScale(double low, double high);

  [[nodiscard]] double low() const { return low_; }
  [[nodiscard]] double high() const { return high_; }
  // Clamped to [0, 1]; values that are not positive map to 0.
  [[nodiscard]] double fraction(double value) const;
  [[nodiscard]] Rgb colour(double value) const { return rampColour(fraction(value)); }

 private:
  double low_;
  double high_;
};

}  // namespace quorvel::pictures
