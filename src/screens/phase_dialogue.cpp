#include <cmath>
#include <string>

#include "console/cp437.h"
#include "model/precision.h"
#include "screens/adjust_menu.h"
#include "values/phase_checks.h"

// The phase dialogue. The three groups are worked in order, and a refused
// group is asked again from its first prompt, showing the values typed in
// the refused pass; a group already accepted is not asked again.

namespace quorvel {

namespace {

// The two headers differ in one blank: the distribution one has none after
// the first comma.
const std::string kTransmissionHeader =
    std::string(" Phase adjust 0") + kDegreeSign + ", 120" + kDegreeSign + " or 240" + kDegreeSign + ".";
const std::string kDistributionHeader =
    std::string(" Phase adjust 0") + kDegreeSign + ",120" + kDegreeSign + " or 240" + kDegreeSign + ".";

constexpr std::string_view kError = " Error ! ";

// The phase form of the change step: the phase as its number text and one
// blank, right after a prompt that ends in "from" with no blank.
constexpr std::string_view kJoiner = "to";

}  // namespace

void AdjustMenu::changePhases(const PhaseGroup& group, PhaseStore store) {
  for (std::size_t i = 0; i < group.slots.size(); ++i) {
    float& phase = line_.table[group.slots[i]].phaseDeg;
    const auto reading = change_.changeValue(group.prompts[i], ShownValue{phase, {}}, kJoiner, EntryRoutine::Text);
    if (reading) {
      phase = toSingle(store == PhaseStore::Floor ? std::floor(*reading) : *reading);
    }
  }
}

bool AdjustMenu::isBalancedGroup(const PhaseGroup& group) const {
  const ConductorTable& t = line_.table;
  return isBalancedTriple(t[group.slots[0]].phaseDeg, t[group.slots[1]].phaseDeg, t[group.slots[2]].phaseDeg);
}

bool AdjustMenu::hasTwoZeroGroup(const PhaseGroup& group) const {
  const ConductorTable& t = line_.table;
  return hasTwoZeroPhases(t[group.slots[0]].phaseDeg, t[group.slots[1]].phaseDeg, t[group.slots[2]].phaseDeg);
}

void AdjustMenu::adjustPhases() {
  static const PhaseGroup kLeft{{1, 2, 3},
                                {" Change upper left transmission from", " Change middle left transmission from",
                                 " Change bottom left transmission from"}};
  static const PhaseGroup kRight{{4, 5, 6},
                                 {" Change upper right transmission from", " Change middle right transmission from",
                                  " Change bottom right transmission from"}};
  static const PhaseGroup kDistribution{
      {7, 8, 9},
      {" Change left distribution from", " Change middle distribution from", " Change right distribution from"}};

  for (;;) {
    console_.printText(kTransmissionHeader, Ending::EndLine);
    changePhases(kLeft, PhaseStore::AsRead);
    if (isBalancedGroup(kLeft)) {
      break;
    }
    console_.printText(kError, Ending::EndLine);
  }
  // The right group gets its header only when it is asked again.
  for (;;) {
    changePhases(kRight, PhaseStore::AsRead);
    if (isBalancedGroup(kRight)) {
      break;
    }
    console_.printText(kError, Ending::EndLine);
    console_.printText(kTransmissionHeader, Ending::EndLine);
  }
  // Distribution phases are whole degrees, and two zero phases (a line with
  // one phase in use) pass as well as a balanced set.
  for (;;) {
    console_.printText(kDistributionHeader, Ending::EndLine);
    changePhases(kDistribution, PhaseStore::Floor);
    if (hasTwoZeroGroup(kDistribution) || isBalancedGroup(kDistribution)) {
      break;
    }
    console_.printText(kError, Ending::EndLine);
  }
}

}  // namespace quorvel
