/*
 * Turns the text of an exposure limit into a single in milligauss and a label to show with it. Two
 * words select fixed levels; other text must be a number ending in a unit from kUnits, which is
 * checked, scaled and narrowed to single precision. Text that fails a step throws ProfileError.
 */
#include "profile/limits.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "model/precision.h"
#include "profile/profile_error.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

// ICNIRP 2010 reference levels for the magnetic flux density at 50 and
// 60 Hz.
constexpr double kPublicMicrotesla = 200;
constexpr double kOccupationalMicrotesla = 1000;

struct LimitUnit {
  std::string_view suffix;
  float milligauss;
};
constexpr std::array<LimitUnit, 3> kUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

ExposureLimit exposureLimit(std::string_view text) {
  if (text == "public") {
    return {kPublicMicrotesla * kMilligaussPerMicrotesla, "ICNIRP 2010 general public, 200 µT (2000 mG)"};
  }
  if (text == "occupational") {
    return {kOccupationalMicrotesla * kMilligaussPerMicrotesla, "ICNIRP 2010 occupational, 1000 µT (10000 mG)"};
  }
  for (const LimitUnit& unit : kUnits) {
    // The text must be longer than the suffix, so a bare "mG" reaches the error at the end, as
    // does "250mg", since case counts.
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      const std::string_view number = text.substr(0, text.size() - unit.suffix.size());
      const std::string quoted = "\"" + std::string(number) + "\" ";
      if (const std::optional<std::string_view> refusal = numberRefusal(number)) {
        throw ProfileError(quoted + std::string(*refusal));
      }
      const double value = *plainValue(number);
      if (!(value > 0)) {
        throw ProfileError(quoted + "is not a positive number");
      }
      // "25uT" gives 25 * 10 = 250 mG. The range is checked after narrowing, as a finite positive
      // value can still become infinity or 0 as a single.
      const float mg = toSingle(static_cast<Extended>(value) * ext(unit.milligauss));
      if (!std::isfinite(mg)) {
        throw ProfileError(quoted + "is beyond the single-precision range once in mG");
      }
      if (!(mg > 0)) {
        throw ProfileError(quoted + "is too small: it stores as 0 in single precision");
      }
      // Built from the stored single, so the label shows the limit as kept, to six significant
      // digits.
      const double shown = mg;
      return {mg, shortNumber(shown / kMilligaussPerMicrotesla) + " µT (" + shortNumber(shown) + " mG)"};
    }
  }
  throw ProfileError("\"" + std::string(text) +
                     "\" is not public, occupational or a value with the unit mG, uT or µT (e.g. 250mG)");
}

}  // namespace quorvel::profile
