#include "screens/assignments_screen.h"

#include <array>
#include <string>

#include "console/cp437.h"
#include "console/number_printing.h"
#include "model/precision.h"
#include "screens/number_masks.h"
#include "values/number_format.h"

namespace quorvel {

namespace {

// The arm and height columns are wider than the dialogues' length mask.
constexpr std::string_view kColumnMask = "####.##";

constexpr std::string_view kTitle = "                       Quorvel";
constexpr std::string_view kTransmissionTitle = "                       Transmission Line Assignments";
constexpr std::string_view kDistributionTitle = "                       Distribution Line Assignments";
constexpr std::string_view kUnitLine = "                                             Measurements are in ";

// Each row starts with its slot's label, padded to 15 characters.
constexpr std::array<std::string_view, kSlotCount> kLabels{
    "  Upper left   ", "  Middle left  ", "  Lower left   ", "  Upper right  ", "  Middle right ", "  Lower right  ",
    "  Left         ", "  Middle       ", "  Right        ", "  Neutral      ", "  Underground  ",
};

// The last transmission slot; the distribution group follows it.
constexpr int kLastTransmissionSlot = 6;

}  // namespace

void AssignmentsScreen::showAssignments() {
  console_.printText("", Ending::EndLine);
  console_.printText(kTitle, Ending::EndLine);
  console_.printText("", Ending::EndLine);
  console_.printText(kTransmissionTitle, Ending::EndLine);
  const float factor = unitFactor(line_.unit);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const ConductorSlot& conductor = line_.table[slot];
    console_.printText(kLabels[static_cast<std::size_t>(slot - 1)], Ending::NoBreak);
    // The neutral and underground phases are the crest the computation
    // found, not a phase the user set.
    console_.printText(slot < kNeutralSlot ? "  Phase" : "  Peak ", Ending::NoBreak);
    console_.printText(numberText(conductor.phaseDeg) + kDegreeSign, Ending::NextZone);
    console_.printText("  Amps ", Ending::NoBreak);
    printMasked(console_, kAmpsMask, {conductor.amps}, Ending::NoBreak);
    console_.printText("", Ending::NextZone);
    console_.printText("   Arm", Ending::NoBreak);
    printMasked(console_, kColumnMask, {ext(conductor.armM) * ext(factor)}, Ending::NoBreak);
    console_.printText("    Height", Ending::NoBreak);
    printMasked(console_, kColumnMask, {ext(conductor.heightM) * ext(factor)}, Ending::EndLine);
    if (slot == kLastTransmissionSlot) {
      console_.printText("", Ending::EndLine);
      console_.printText(kDistributionTitle, Ending::EndLine);
    }
  }
  console_.printText(kUnitLine, Ending::NoBreak);
  console_.printText(std::string(unitLabel(line_.unit)) + ".", Ending::EndLine);
  // The feet form ends with one empty row more.
  if (line_.unit == Unit::Feet) {
    console_.printText("", Ending::EndLine);
  }
}

void AssignmentsScreen::clearAndShowAssignments() {
  console_.clearScreen();
  showAssignments();
}

}  // namespace quorvel
