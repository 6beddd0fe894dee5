#include "pole/pole.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "model/precision.h"
#include "pole/pole_error.h"
#include "values/escaped_text.h"
#include "values/phase_checks.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

constexpr int kFirstDistribution = 7;
constexpr int kLastUserPhased = 9;

struct NamedField {
  std::string_view name;
  SlotField field;
};
constexpr std::array<NamedField, 4> kFields{{
    {"phase", SlotField::Phase},
    {"amps", SlotField::Amps},
    {"arm", SlotField::Arm},
    {"height", SlotField::Height},
}};

// A group of three slots whose phases the phase dialogue checks together.
struct Group {
  std::string_view name;
  int first;
  bool distribution;
};
constexpr std::array<Group, 3> kGroups{{
    {"left transmission (slots 1-3)", 1, false},
    {"right transmission (slots 4-6)", 4, false},
    {"distribution (slots 7-9)", 7, true},
}};

std::string phasesText(const ConductorTable& t, int first) {
  std::ostringstream text;
  text << t[first].phaseDeg << ", " << t[first + 1].phaseDeg << ", " << t[first + 2].phaseDeg;
  return text.str();
}

// The first group the phase dialogue would refuse, or nothing.
const Group* refusedGroup(const ConductorTable& t) {
  for (const Group& g : kGroups) {
    const float p = t[g.first].phaseDeg;
    const float q = t[g.first + 1].phaseDeg;
    const float r = t[g.first + 2].phaseDeg;
    if (!isBalancedTriple(p, q, r) && !(g.distribution && hasTwoZeroPhases(p, q, r))) {
      return &g;
    }
  }
  return nullptr;
}

std::string refusalOf(const ConductorTable& t, const Group& g) {
  std::string reason = "the " + std::string(g.name) + " phases " + phasesText(t, g.first);
  reason += g.distribution ? " are neither a balanced triple (m-120, m, m+120) nor have two phases at 0"
                           : " are not a balanced triple (m-120, m, m+120)";
  return reason;
}

// Two phases that can stand together in a group that passes: 120 or 240
// degrees apart (taken exactly, as the check takes them), or, in the
// distribution group, both 0.
bool agree(float a, float b, bool distribution) {
  const long double apart = std::fabs(ext(a) - ext(b));
  return apart == 120 || apart == 240 || (distribution && a == 0 && b == 0);
}

// The line of the conductor at fault in a refused group: a conductor whose
// two companions agree while it does not fit them, given on the latest line
// among such; when no pair agrees (or the file gives none of them), the
// latest line of the group's conductors in the file. 0 when the file gives
// no conductor of the group.
int faultLine(const ConductorTable& t, const Group& g, const PoleFileLines& file) {
  int suspectLine = 0;
  int anyLine = 0;
  for (int k = 0; k < 3; ++k) {
    const int slot = g.first + k;
    const int line = file.ofSlot.at(static_cast<std::size_t>(slot));
    anyLine = std::max(anyLine, line);
    const int one = g.first + (k + 1) % 3;
    const int other = g.first + (k + 2) % 3;
    if (agree(t[one].phaseDeg, t[other].phaseDeg, g.distribution)) {
      suspectLine = std::max(suspectLine, line);
    }
  }
  return suspectLine != 0 ? suspectLine : anyLine;
}

}  // namespace

std::optional<SlotField> slotFieldNamed(std::string_view name) {
  for (const NamedField& f : kFields) {
    if (f.name == name) {
      return f.field;
    }
  }
  return std::nullopt;
}

std::string_view slotFieldName(SlotField field) {
  for (const NamedField& f : kFields) {
    if (f.field == field) {
      return f.name;
    }
  }
  return "";
}

std::optional<int> slotNumber(std::string_view text) {
  if (text.empty() || text.size() > 2 || text.front() == '0') {
    return std::nullopt;
  }
  int slot = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    slot = slot * 10 + (c - '0');
  }
  if (slot < 1 || slot > kSlotCount) {
    return std::nullopt;
  }
  return slot;
}

void setSlotField(ConductorTable& table, int slot, SlotField field, std::string_view value) {
  ConductorSlot& s = table[slot];
  const bool computed = slot == kNeutralSlot || slot == kUndergroundSlot;
  if (computed && (field == SlotField::Phase || field == SlotField::Amps)) {
    throw PoleError("the " + std::string(slotFieldName(field)) + " of slot " + std::to_string(slot) +
                    " is computed from the distribution currents; only its arm and height can be set");
  }
  if (field == SlotField::Arm || field == SlotField::Height) {
    const std::optional<float> meters = lengthMeters(value);
    if (!meters) {
      const std::optional<std::string_view> reason = lengthRefusal(value);
      throw PoleError(quotedText(value) + " " + std::string(reason.value_or(kNotALength)));
    }
    (field == SlotField::Arm ? s.armM : s.heightM) = *meters;
    return;
  }
  const std::optional<double> reading = plainValue(value);
  if (!reading) {
    throw PoleError(quotedText(value) + " " +
                    (isPlainNumber(value) ? "is beyond the single-precision range" : "is not a number"));
  }
  if (field == SlotField::Amps) {
    s.amps = toSingle(*reading);
  } else if (slot >= kFirstDistribution && slot <= kLastUserPhased) {
    // The phase dialogue stores a distribution phase as the floor of the
    // reply; a text that cannot ask again refuses the fraction rather than
    // cut it without a word.
    if (std::floor(*reading) != *reading) {
      throw PoleError(quotedText(value) +
                      " is not a whole number of degrees, as a distribution phase (slots 7 to 9) must be");
    }
    s.phaseDeg = toSingle(*reading);
  } else {
    s.phaseDeg = toSingle(*reading);
  }
}

std::optional<std::string> phaseRefusal(const ConductorTable& t) {
  if (const Group* g = refusedGroup(t)) {
    return refusalOf(t, *g);
  }
  return std::nullopt;
}

std::optional<std::string> phaseRefusal(const ConductorTable& t, const PoleFileLines& file) {
  const Group* g = refusedGroup(t);
  if (g == nullptr) {
    return std::nullopt;
  }
  const int line = faultLine(t, *g, file);
  if (line == 0) {
    return refusalOf(t, *g);
  }
  return escapedText(file.name) + ":" + std::to_string(line) + ": " + refusalOf(t, *g);
}

}  // namespace quorvel
