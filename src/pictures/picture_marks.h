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

// The unit of the values a picture shows, and a second unit each value is
// also written in where there is one: mG and µT (value x 0.1) for the
// magnetic field, kV/m alone (an empty second label) for the electric field.
struct ValueUnit {
  std::string label = "mG";
  std::string secondLabel = "\u00b5T";
  double secondFactor = 0.1;
};

// A conductor where it stands in the cross-section, meters, with what a
// picture writes beside it: its name (a slot's number, or the name a
// section gives it) and what it carries ("120°, 300 A"). One that carries
// nothing is drawn hollow.
struct ConductorMark {
  double x = 0;
  double y = 0;
  std::string name;
  std::string detail;
  bool carries = true;

  // "7: 120°, 300 A", or the name alone.
  [[nodiscard]] std::string label() const { return detail.empty() ? name : name + ": " + detail; }
};

}  // namespace quorvel::pictures
