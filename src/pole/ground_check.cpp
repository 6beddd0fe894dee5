#include "pole/ground_check.h"

#include <cstdio>

namespace quorvel {

namespace {

std::string heightText(float heightM, Unit unit) {
  const double shown = unit == Unit::Feet ? heightM / kMetersPerFoot : heightM;
  char text[48];
  std::snprintf(text, sizeof text, "%g %s", shown == 0 ? 0.0 : shown, unit == Unit::Feet ? "ft" : "m");
  return text;
}

}  // namespace

std::vector<std::string> conductorsAtOrBelowGround(const ConductorTable& table, Unit unit) {
  std::vector<std::string> lines;
  for (int slot = 1; slot < kUndergroundSlot; ++slot) {
    const float heightM = table[slot].heightM;
    if (heightM <= 0) {
      lines.push_back("the " + std::string(conductorName(slot)) + " (slot " + std::to_string(slot) +
                      ") is at or below the ground (height " + heightText(heightM, unit) + ")");
    }
  }
  return lines;
}

}  // namespace quorvel
