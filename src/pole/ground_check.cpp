#include "pole/ground_check.h"

#include "values/number_text.h"

namespace quorvel {

namespace {

constexpr int kShownDigits = 6;

// The height with six significant digits, as printf's "%g" writes it.
std::string heightText(float heightM, Unit unit) {
  const double shown = unit == Unit::Feet ? heightM / kMetersPerFoot : heightM;
  std::string text;
  appendSignificant(text, shown == 0 ? 0.0 : shown, kShownDigits);
  return text + (unit == Unit::Feet ? " ft" : " m");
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
