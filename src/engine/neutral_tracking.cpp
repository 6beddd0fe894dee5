/*
 * Divides a return current between the neutral and the underground cable, and writes the tracked
 * crest back into the table.
 */
#include "engine/neutral_tracking.h"

#include "model/precision.h"

namespace quorvel {

ReturnCurrents shareReturnCurrent(float amps, const ConductorTable& table) {
  if (table[kUndergroundSlot].armM == 0) {
    return {amps, table[kUndergroundSlot].amps};
  }
  const float half = toSingle(ext(amps) / 2);
  return {half, half};
}

void placeCrest(ConductorTable& table, const NeutralHistory& history) {
  table[kNeutralSlot].phaseDeg = history.neutralPeakAngle;
  table[kUndergroundSlot].phaseDeg = history.neutralPeakAngle;
  // Without an arm the cable gets its own stored current back unchanged; with one, 10 A becomes 5
  // A each.
  const ReturnCurrents crest = shareReturnCurrent(history.neutralPeakAmps, table);
  table[kNeutralSlot].amps = crest.neutralAmps;
  table[kUndergroundSlot].amps = crest.undergroundAmps;
}

}  // namespace quorvel
