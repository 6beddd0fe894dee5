#pragma once

#include <string_view>

namespace quorvel {

// The masks the home screen and the dialogues show a current and a length
// through.
inline constexpr std::string_view kAmpsMask = "###.##";
inline constexpr std::string_view kLengthMask = "##.##";

}  // namespace quorvel
