#pragma once

#include <string>
#include <string_view>

// The exposure limit the field is compared with.

namespace quorvel::profile {

inline constexpr double kMilligaussPerMicrotesla = 10;

struct ExposureLimit {
  float milligauss = 0;     // stored as a single, always positive and finite
  std::string description;  // how the summary names it
};

// "public" (the default), "occupational", or a positive value with a unit:
// mG, uT or µT ("250mG", "100uT") that stores as a positive single in mG.
// Throws ProfileError with the reason.
[[nodiscard]] ExposureLimit exposureLimit(std::string_view text);

// Which field the limit is checked against: the resultant (the default,
// never below the maximum field) or the maximum field.
enum class LimitOn { Resultant, Max };

}  // namespace quorvel::profile
