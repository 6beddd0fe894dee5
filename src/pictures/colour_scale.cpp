/*
 * Turns a value into a colour in two stages: the logarithmic scale reduces it to a fraction, and
 * the ramp blends the two stops around that fraction.
 */
#include "pictures/colour_scale.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace quorvel::pictures {
namespace {

// Evenly spaced stops of the ramp; colours between them are interpolated
// linearly in RGB, which is close enough to the ramp's own curve at this
// spacing.
constexpr std::array<Rgb, 10> kRampStops{{
    {0x44, 0x01, 0x54},
    {0x48, 0x28, 0x78},
    {0x3e, 0x49, 0x89},
    {0x31, 0x68, 0x8e},
    {0x26, 0x82, 0x8e},
    {0x1f, 0x9e, 0x89},
    {0x35, 0xb7, 0x79},
    {0x6e, 0xce, 0x58},
    {0xb5, 0xde, 0x2b},
    {0xfd, 0xe7, 0x25},
}};

// The subtraction is done in int, so a falling channel gives a negative step: from 38 to 31 at t
// 0.5 is 34.5, rounded to 35.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, double t) {
  return static_cast<std::uint8_t>(std::lround(from + t * (to - from)));
}

}  // namespace

std::string hexText(Rgb colour) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text.data();
}

Rgb rampColour(double fraction) {
  // Written as a negation so that NaN also takes the first colour.
  if (!(fraction > 0)) {
    return kRampStops.front();
  }
  if (fraction >= 1) {
    return kRampStops.back();
  }
  // A fraction of 0.5 gives position 4.5, halfway between stops 4 and 5; fractions of 1 returned
  // above, keeping stop + 1 inside the table.
  const double position = fraction * static_cast<double>(kRampStops.size() - 1);
  const auto stop = static_cast<std::size_t>(position);
  const double t = position - static_cast<double>(stop);
  const Rgb& a = kRampStops[stop];
  const Rgb& b = kRampStops[stop + 1];
  return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t)};
}

LogColourScale::LogColourScale(double low, double high) : low_(low), high_(high) {}

double LogColourScale::fraction(double value) const {
  if (!(value > 0)) {
    return 0;
  }
  if (!(high_ > low_)) {
    return 0.5;
  }
  // With low 1 and high 100, a value of 10 gives 0.5.
  const double f = std::log(value / low_) / std::log(high_ / low_);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace quorvel::pictures
