#include <array>
#include <string_view>

#include "model/precision.h"
#include "screens/adjust_menu.h"
#include "screens/number_masks.h"

// The current, arm and height dialogues: each offers its fields in slot
// order, then applies its closing rule.

namespace quorvel {

namespace {

// Added to the left and middle distribution currents at the end of every
// run of the current dialogue, whatever was typed, so they add up over runs.
constexpr float kLeftDistributionIncrement = 0.0002F;
constexpr float kMiddleDistributionIncrement = 0.0001F;

// The arm prompts have no leading blank; the height prompts have one.
constexpr std::array<std::string_view, kSlotCount> kArmPrompts{
    "Change upper left transmission from ",
    "Change middle left transmission from ",
    "Change lower left transmission from ",
    "Change upper right transmission from ",
    "Change middle right transmission from ",
    "Change lower right transmission from ",
    "Change left distribution from ",
    "Change middle distribution from ",
    "Change right distribution from ",
    "Change neutral from ",
    "Change underground from ",
};
constexpr std::array<std::string_view, kSlotCount> kHeightPrompts{
    " Change upper left transmission from ",
    " Change middle left transmission from ",
    " Change lower left transmission from ",
    " Change upper right transmission from ",
    " Change middle right transmission from ",
    " Change lower right transmission from ",
    " Change left distribution from ",
    " Change middle distribution from ",
    " Change right distribution from ",
    " Change neutral from ",
    " Change underground from ",
};

std::string_view promptOf(const std::array<std::string_view, kSlotCount>& prompts, int slot) {
  return prompts[static_cast<std::size_t>(slot - 1)];
}

}  // namespace

void AdjustMenu::changeCurrent(int slot, std::string_view prompt) {
  float& amps = line_.table[slot].amps;
  if (const auto reading = change_.changeValue(prompt, ShownValue{amps, kAmpsMask}, " to ", EntryRoutine::Text)) {
    amps = toSingle(*reading);
  }
}

void AdjustMenu::changeLength(float& lengthM, std::string_view prompt) {
  // Read the unit at each prompt: a suffix typed at one switches the next.
  // Shown as the product, which stores as a single unless it lies beyond
  // the single range.
  const Extended shown = ext(lengthM) * ext(unitFactor(line_.unit));
  if (const auto meters = change_.changeValue(prompt, ShownValue{shown, kLengthMask}, " to", EntryRoutine::Length)) {
    lengthM = toSingle(*meters);
  }
}

void AdjustMenu::adjustCurrents() {
  ConductorTable& t = line_.table;
  console_.printText("Current adjust", Ending::EndLine);
  // One current for each transmission circuit: its three conductors carry
  // the same current.
  changeCurrent(1, " Change left transmission from ");
  t[2].amps = t[1].amps;
  t[3].amps = t[1].amps;
  changeCurrent(4, " Change right transmission from ");
  t[5].amps = t[4].amps;
  t[6].amps = t[4].amps;
  changeCurrent(7, " Change left distribution from ");
  changeCurrent(8, " Change middle distribution from ");
  changeCurrent(9, " Change right distribution from ");
  t[7].amps = toSingle(ext(t[7].amps) + ext(kLeftDistributionIncrement));
  t[8].amps = toSingle(ext(t[8].amps) + ext(kMiddleDistributionIncrement));
}

void AdjustMenu::adjustArms() {
  console_.printText(" Change arm adjust", Ending::EndLine);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    changeLength(line_.table[slot].armM, promptOf(kArmPrompts, slot));
  }
  // An underground cable with no arm carries no current.
  if (line_.table[kUndergroundSlot].armM == 0) {
    line_.table[kUndergroundSlot].amps = 0;
  }
}

void AdjustMenu::adjustHeights() {
  console_.printText(" Height adjust", Ending::EndLine);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    changeLength(line_.table[slot].heightM, promptOf(kHeightPrompts, slot));
  }
}

}  // namespace quorvel
