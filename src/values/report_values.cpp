#include "values/report_values.h"

#include <cmath>
#include <numbers>

#include "values/number_format.h"
#include "values/numeric_value.h"

namespace quorvel {

namespace {

constexpr float kTenthsPerRadian = 572.957F;

}  // namespace

// rintl rounds by the current mode, which is always the default one here:
// to nearest, ties to even. nearbyintl gives the same at several times the cost.
Extended roundWhole(Extended value) { return rintl(value); }

float hundredths(Extended value) { return toSingle(roundWhole(value * 100) / 100); }

float microtesla(float meanMilligauss) { return toSingle(roundWhole(ext(meanMilligauss) * 100) / 1000); }

std::optional<float> dipoleDegrees(float x, float y) {
  if (x == 0 && y == 0) {
    return std::nullopt;
  }
  const Extended radians = x == 0 ? copysignl(std::numbers::pi_v<Extended> / 2, ext(y)) : atanl(ext(y) / ext(x));
  float dipole = toSingle(roundWhole(radians * ext(kTenthsPerRadian)) / 10);
  if (x >= 0 && y < 0) {
    dipole = toSingle(360 + ext(dipole));
  }
  if (x < 0) {
    dipole = toSingle(180 + ext(dipole));
  }
  dipole = toSingle(ext(dipole) + 90);
  if (dipole > 360) {
    dipole = toSingle(ext(dipole) - 360);
  }
  return toSingle(roundWhole(ext(dipole) * 10) / 10);
}

std::string coordinateText(Extended displayValue) { return numberText(roundWhole(displayValue * 100) / 100); }

std::string meanText(float value) {
  std::string text = numberText(value);
  text.erase(0, text.find_first_not_of(' '));
  if (numericValue(text) < 1) {
    text = "0" + text;
  }
  return text;
}

}  // namespace quorvel
