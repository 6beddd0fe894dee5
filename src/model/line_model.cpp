/*
 * Names the conductor slots and fills the shared record with its start-up pole, both from tables
 * in slot order that must stay in step with the slot numbering.
 */
#include "model/line_model.h"

namespace quorvel {

std::string_view conductorName(int slot) {
  static constexpr std::array<std::string_view, kSlotCount> kNames{
      "upper left transmission conductor",
      "middle left transmission conductor",
      "lower left transmission conductor",
      "upper right transmission conductor",
      "middle right transmission conductor",
      "lower right transmission conductor",
      "left distribution conductor",
      "middle distribution conductor",
      "right distribution conductor",
      "neutral conductor",
      "underground cable",
  };
  // The checked access throws std::out_of_range for slot 12, and for slot 0, whose index wraps to
  // a huge unsigned value.
  return kNames.at(static_cast<std::size_t>(slot - 1));
}

void LineModel::loadDefaults() {
  struct Default {
    float phaseDeg, amps, armM, heightM;
  };
  // Lengths are in meters, so 21.336 is 70 feet; only the left distribution conductor starts with
  // current, 35 A.
  static constexpr std::array<Default, kSlotCount> kDefaults{{
      {120, 0, -2.438F, 21.336F},   // upper left
      {0, 0, -2.438F, 17.526F},     // middle left
      {240, 0, -2.438F, 13.716F},   // lower left
      {240, 0, 2.438F, 21.336F},    // upper right
      {0, 0, 2.438F, 17.526F},      // middle right
      {120, 0, 2.438F, 13.716F},    // lower right
      {120, 35, -1.0668F, 9.144F},  // left distribution
      {0, 0, 1.0668F, 9.144F},      // middle distribution
      {240, 0, 1.0668F, 7.772F},    // right distribution
      {120, 0, 0.61F, 6.096F},      // neutral
      {0, 0, 0, -0.61F},            // underground
  }};
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const Default& d = kDefaults[static_cast<std::size_t>(slot - 1)];
    table[slot] = {d.phaseDeg, d.amps, d.armM, d.heightM};
  }
  unit = Unit::Meters;
  // Clears samples and crest together, so the next solve does not continue from an earlier pole.
  neutral = NeutralHistory{};
}

}  // namespace quorvel
