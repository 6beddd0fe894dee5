#pragma once

#include <string>
#include <string_view>
#include <vector>

// The exposure limits the fields are compared with.

namespace quorvel::profile {

inline constexpr double kMilligaussPerMicrotesla = 10;

// The power frequency the electric reference levels depend on.
inline constexpr int kDefaultFrequencyHz = 60;

// The electric field's limit, double precision like the field; the general
// public's level at 60 Hz unless set.
struct ElectricLimit {
  double kvPerM = 250.0 / kDefaultFrequencyHz;  // always positive and finite
  std::string description = "ICNIRP 2010 general public at 60 Hz, 4.16667 kV/m";
};

struct ExposureLimit {
  float milligauss = 0;     // stored as a single, always positive and finite
  std::string description;  // how the summary names it
  ElectricLimit electric{};
};

// "public" (the default), "occupational", or a positive value with a unit:
// mG, uT or µT ("250mG", "100uT") that stores as a positive single in mG;
// or kV/m or V/m ("5kV/m") for the electric field. A level sets both
// fields' limits (the electric one for the frequency in Hz), a value only
// its own field's, the other keeping the general public's. Throws
// ProfileError with the reason.
[[nodiscard]] ExposureLimit exposureLimit(std::string_view text, int frequencyHz = kDefaultFrequencyHz);

// The limits of up to two --limit values: at most one level (else
// "public"), and at most one value of each field, which takes the place of
// the level's for its field. Throws ProfileError with the reason.
[[nodiscard]] ExposureLimit exposureLimits(const std::vector<std::string>& texts, int frequencyHz);

// Which field the limit is checked against: the resultant (the default,
// never below the maximum field) or the maximum field. It holds for the
// magnetic and the electric field alike.
enum class LimitOn { Resultant, Max };

}  // namespace quorvel::profile
