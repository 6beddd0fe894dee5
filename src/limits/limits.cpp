#include "limits/limits.h"

#include <cmath>
#include <cstdio>

#include "model/precision.h"

namespace quorvel {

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

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

ElectricLimit electricLevel(bool occupational, int frequencyHz) {
  const double kvPerM = (occupational ? kOccupationalKvPerMHz : kPublicKvPerMHz) / frequencyHz;
  return {kvPerM, std::string("ICNIRP 2010 ") + (occupational ? "occupational" : "general public") + " at " +
                      std::to_string(frequencyHz) + " Hz, " + shortNumber(kvPerM) + " kV/m"};
}

ExposureLimit level(bool occupational, int frequencyHz) {
  ExposureLimit limit;
  if (occupational) {
    limit.milligauss = kOccupationalMicrotesla * kMilligaussPerMicrotesla;
    limit.description = "ICNIRP 2010 occupational, 1000 µT (10000 mG)";
  } else {
    limit.milligauss = kPublicMicrotesla * kMilligaussPerMicrotesla;
    limit.description = "ICNIRP 2010 general public, 200 µT (2000 mG)";
  }
  limit.electric = electricLevel(occupational, frequencyHz);
  return limit;
}

}  // namespace

ElectricLimit electricLimit(double kvPerM) {
  return ElectricLimit{kvPerM, shortNumber(kvPerM) + " kV/m (" + shortNumber(kvPerM * kVoltsPerKv) + " V/m)"};
}

std::variant<MagneticLimit, std::string> magneticLimit(double value, float milligaussPerUnit) {
  const float mg = toSingle(static_cast<Extended>(value) * ext(milligaussPerUnit));
  if (!std::isfinite(mg)) {
    return std::string("is beyond the single-precision range once in mG");
  }
  if (!(mg > 0)) {
    return std::string("is too small: it stores as 0 in single precision");
  }
  if (!std::isfinite(toSingle(ext(kHighestRatioField) / ext(mg)))) {
    return std::string("is too small: the ratio of a field to it would be beyond the single range");
  }
  const double shown = mg;
  return MagneticLimit{mg, shortNumber(shown / kMilligaussPerMicrotesla) + " µT (" + shortNumber(shown) + " mG)"};
}

ExposureLimit exposureLimit(const LimitValue& value, int frequencyHz) {
  ExposureLimit limit = level(value.occupationalLevel.value_or(false), frequencyHz);
  if (value.magnetic) {
    limit.milligauss = value.magnetic->milligauss;
    limit.description = value.magnetic->description;
  }
  if (value.electric) {
    limit.electric = *value.electric;
  }
  return limit;
}

}  // namespace quorvel
