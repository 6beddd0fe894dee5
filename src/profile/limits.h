#pragma once

#include <string>
#include <string_view>

// The exposure limit the maximum field is compared with.

namespace quorvel::profile {

inline constexpr double kMilligaussPerMicrotesla = 10;

struct ExposureLimit {
  double milligauss = 0;
  std::string description;  // how the summary names it
};

// "public" (the default), "occupational", or a positive value with a unit:
// mG, uT or µT ("250mG", "100uT"). Throws ProfileError with the reason.
[[nodiscard]] ExposureLimit exposureLimit(std::string_view text);

}  // namespace quorvel::profile
