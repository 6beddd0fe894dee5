#include "pole/ground_check.h"

#include "engine/electric_geometry.h"
#include "values/escaped_text.h"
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

// The first problem of the pole's geometry that keeps its electric field
// from being prepared, as the profile program meets it (the charges' solve
// itself is the profile program's alone).
std::optional<ElectricPoleProblem> electricProblem(const ConductorTable& table, const ElectricTable& electric) {
  return electricGeometryProblem(electricConductors(table, electric));
}

int slotLine(const PoleFileLines& file, int slot) {
  return slot >= 1 && slot <= kSlotCount ? file.ofSlot.at(static_cast<std::size_t>(slot)) : 0;
}

}  // namespace

std::optional<std::string> geometryRefusal(const ConductorTable& table, const ElectricTable& electric) {
  if (const std::optional<ElectricPoleProblem> problem = electricProblem(table, electric)) {
    return describeElectricPoleProblem(*problem);
  }
  return std::nullopt;
}

std::optional<std::string> geometryRefusal(const ConductorTable& table, const ElectricTable& electric,
                                           const PoleFileLines& file) {
  const std::optional<ElectricPoleProblem> problem = electricProblem(table, electric);
  if (!problem) {
    return std::nullopt;
  }
  const int other = slotLine(file, problem->otherSlot);
  const int line = other != 0 ? other : slotLine(file, problem->slot);
  const std::string where = escapedText(file.name) + (line != 0 ? ":" + std::to_string(line) : std::string());
  // A file's bundle is its line's last three columns.
  const bool bundle = problem->kind == ElectricPoleProblem::Kind::BadBundle;
  return where + ": " + describeElectricPoleProblem(*problem) +
         (bundle ? " (columns diameter, bundle, bundle-diameter)" : "");
}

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
