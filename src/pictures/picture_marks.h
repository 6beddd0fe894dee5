#pragma once

#include <string>

// What a picture is told about its surroundings besides the values.

namespace quorvel::pictures {

// The unit that lengths are shown in: every length is in meters and is
// multiplied by factor for its label ("m" with 1, "ft" with 3.2808).
struct LengthUnit {
  std::string label = "m";
  double factor = 1;
};

// A conductor where it stands in the cross-section, meters, with the name a
// picture writes beside it.
struct ConductorMark {
  double x = 0;
  double y = 0;
  std::string name;
};

}  // namespace quorvel::pictures
