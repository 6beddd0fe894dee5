/*
 * Works out the magnetic and the electric limit from the texts of --limit. limitValue reads one
 * text into a LimitValue with exactly one of its three parts set; exposureLimits gathers these,
 * refusing a second of the same kind, then starts from a level and lays the stated values over it.
 * The order of the texts therefore makes no difference to the limits. Magnetic limits are kept in
 * mG as a single and electric ones in kV/m as a double.
 */
#include "points/limits.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "model/precision.h"
#include "points/profile_error.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

// The highest field, in mG, whose ratio to a magnetic limit must be a
// finite single: far above any field outside a conductor.
constexpr float kHighestRatioField = 1E+09F;

// ICNIRP 2010 reference levels for the magnetic flux density at 50 and
// 60 Hz.
constexpr double kPublicMicrotesla = 200;
constexpr double kOccupationalMicrotesla = 1000;

// ICNIRP 2010 reference levels for the electric field, kV/m times Hz (the
// level is this over the frequency).
constexpr double kPublicKvPerMHz = 250;
constexpr double kOccupationalKvPerMHz = 500;
constexpr double kVoltsPerKv = 1000;

struct LimitUnit {
  std::string_view suffix;
  float milligauss;
};
// Both spellings of the microtesla are taken, with a plain u and with µ; suffixes are matched byte
// by byte, so the µ typed must be the same character as here.
constexpr std::array<LimitUnit, 3> kUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};

struct ElectricUnit {
  std::string_view suffix;
  double kvPerM;
};
// "kV/m" before "V/m", so that the longer suffix is taken first.
constexpr std::array<ElectricUnit, 2> kElectricUnits{{{"kV/m", 1}, {"V/m", 1 / kVoltsPerKv}}};

constexpr std::string_view kExpected =
    "is not public, occupational or a value with the unit mG, uT or µT (e.g. 250mG), or kV/m or V/m (e.g. 5kV/m)";

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The positive number before a unit's suffix.
double positiveNumber(std::string_view number) {
  // Quotes the number without its unit, as the caller has cut the suffix off.
  const std::string quoted = "\"" + std::string(number) + "\" ";
  if (const std::optional<std::string_view> refusal = numberRefusal(number)) {
    throw ProfileError(quoted + std::string(*refusal));
  }
  const double value = *plainValue(number);
  if (!(value > 0)) {
    throw ProfileError(quoted + "is not a positive number");
  }
  return value;
}

ElectricLimit electricLevel(bool occupational, int frequencyHz) {
  // The frequency divides, so it must be above 0. At 50 Hz the public level is 250 / 50 = 5 kV/m
  // and the occupational one 10 kV/m.
  const double kvPerM = (occupational ? kOccupationalKvPerMHz : kPublicKvPerMHz) / frequencyHz;
  return {kvPerM, std::string("ICNIRP 2010 ") + (occupational ? "occupational" : "general public") + " at " +
                      std::to_string(frequencyHz) + " Hz, " + shortNumber(kvPerM) + " kV/m"};
}

ExposureLimit level(bool occupational, int frequencyHz) {
  ExposureLimit limit;
  if (occupational) {
    limit.milligauss = kOccupationalMicrotesla * kMilligaussPerMicrotesla;
    // The text repeats the figures by hand, so it has to change together with the constants.
    limit.description = "ICNIRP 2010 occupational, 1000 µT (10000 mG)";
  } else {
    limit.milligauss = kPublicMicrotesla * kMilligaussPerMicrotesla;
    limit.description = "ICNIRP 2010 general public, 200 µT (2000 mG)";
  }
  limit.electric = electricLevel(occupational, frequencyHz);
  return limit;
}

// What one --limit value sets.
struct LimitValue {
  std::optional<bool> occupationalLevel;  // a level: both fields
  std::optional<ExposureLimit> magnetic;  // its milligauss and description only
  std::optional<ElectricLimit> electric;
};

LimitValue limitValue(std::string_view text) {
  if (text == "public" || text == "occupational") {
    return {text == "occupational", std::nullopt, std::nullopt};
  }
  for (const ElectricUnit& unit : kElectricUnits) {
    // The size test leaves at least one character for the number, so a bare "V/m" falls through to
    // the error at the end.
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      const double value = positiveNumber(text.substr(0, text.size() - unit.suffix.size()));
      // 5000V/m becomes 5 and is described as "5 kV/m (5000 V/m)".
      const double kvPerM = value * unit.kvPerM;
      return {std::nullopt, std::nullopt,
              ElectricLimit{kvPerM, shortNumber(kvPerM) + " kV/m (" + shortNumber(kvPerM * kVoltsPerKv) + " V/m)"}};
    }
  }
  for (const LimitUnit& unit : kUnits) {
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      const std::string_view number = text.substr(0, text.size() - unit.suffix.size());
      const double value = positiveNumber(number);
      const std::string quoted = "\"" + std::string(number) + "\" ";
      // 25uT gives 250 mG. The product is formed in Extended and turned into a single once.
      const float mg = toSingle(static_cast<Extended>(value) * ext(unit.milligauss));
      if (!std::isfinite(mg)) {
        throw ProfileError(quoted + "is beyond the single-precision range once in mG");
      }
      // Comes before the ratio test, which divides by mg.
      if (!(mg > 0)) {
        throw ProfileError(quoted + "is too small: it stores as 0 in single precision");
      }
      // With the largest single near 3.4e38, a limit below roughly 3e-30 mG ends here.
      if (!std::isfinite(toSingle(ext(kHighestRatioField) / ext(mg)))) {
        throw ProfileError(quoted + "is too small: the ratio of a field to it would be beyond the single range");
      }
      const double shown = mg;
      ExposureLimit magnetic;
      magnetic.milligauss = mg;
      magnetic.description = shortNumber(shown / kMilligaussPerMicrotesla) + " µT (" + shortNumber(shown) + " mG)";
      return {std::nullopt, magnetic, std::nullopt};
    }
  }
  throw ProfileError("\"" + std::string(text) + "\" " + std::string(kExpected));
}

}  // namespace

ExposureLimit exposureLimit(std::string_view text, int frequencyHz) {
  return exposureLimits({std::string(text)}, frequencyHz);
}

ExposureLimit exposureLimits(const std::vector<std::string>& texts, int frequencyHz) {
  LimitValue taken;
  for (const std::string& text : texts) {
    const LimitValue value = limitValue(text);
    // Asks whether a level was given, not which one: for public the optional is set and holds
    // false.
    if (value.occupationalLevel) {
      if (taken.occupationalLevel) {
        throw ProfileError("\"" + text + "\": a level (public or occupational) is given already");
      }
      taken.occupationalLevel = value.occupationalLevel;
    }
    if (value.magnetic) {
      if (taken.magnetic) {
        throw ProfileError("\"" + text + "\": a magnetic limit (mG, uT or µT) is given already");
      }
      taken.magnetic = value.magnetic;
    }
    if (value.electric) {
      if (taken.electric) {
        throw ProfileError("\"" + text + "\": an electric limit (kV/m or V/m) is given already");
      }
      taken.electric = value.electric;
    }
  }
  // With no level given, the general public's is the base. At 50 Hz, occupational together with
  // 5kV/m keeps 10000 mG and replaces 10 kV/m by 5 kV/m.
  ExposureLimit limit = level(taken.occupationalLevel.value_or(false), frequencyHz);
  // Copied field by field: the whole struct would bring its default electric limit for 60 Hz over
  // the level's.
  if (taken.magnetic) {
    limit.milligauss = taken.magnetic->milligauss;
    limit.description = taken.magnetic->description;
  }
  if (taken.electric) {
    limit.electric = *taken.electric;
  }
  return limit;
}

}  // namespace quorvel::profile
