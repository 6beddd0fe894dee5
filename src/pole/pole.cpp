#include "pole/pole.h"

#include <array>
#include <cmath>
#include <sstream>
#include <vector>

#include "model/precision.h"
#include "pole/pole_error.h"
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

std::string_view nameOf(SlotField field) {
  for (const NamedField& f : kFields) {
    if (f.field == field) {
      return f.name;
    }
  }
  return "";
}

struct Group {
  std::string_view name;
  int first;
  bool distribution;
};

std::string phasesText(const ConductorTable& t, int first) {
  std::ostringstream text;
  text << t[first].phaseDeg << ", " << t[first + 1].phaseDeg << ", " << t[first + 2].phaseDeg;
  return text.str();
}

// Splits a line at blanks and tabs, dropping a comment from "#" on.
std::vector<std::string> wordsOf(std::string line) {
  line = line.substr(0, line.find('#'));
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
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
    throw PoleError("the " + std::string(nameOf(field)) + " of slot " + std::to_string(slot) +
                    " is computed from the distribution currents; only its arm and height can be set");
  }
  if (field == SlotField::Arm || field == SlotField::Height) {
    const std::optional<float> meters = lengthMeters(value);
    if (!meters) {
      throw PoleError("\"" + std::string(value) + "\" is not a length (a number, optionally followed by f or m)");
    }
    (field == SlotField::Arm ? s.armM : s.heightM) = *meters;
    return;
  }
  const std::optional<double> reading = plainValue(value);
  if (!reading) {
    throw PoleError("\"" + std::string(value) + "\" " +
                    (isPlainNumber(value) ? "is beyond the single-precision range" : "is not a number"));
  }
  if (field == SlotField::Amps) {
    s.amps = toSingle(*reading);
  } else if (slot >= kFirstDistribution && slot <= kLastUserPhased) {
    // Distribution phases are whole degrees.
    s.phaseDeg = toSingle(std::floor(*reading));
  } else {
    s.phaseDeg = toSingle(*reading);
  }
}

std::optional<std::string> phaseRefusal(const ConductorTable& t) {
  static constexpr std::array<Group, 3> kGroups{{
      {"left transmission (slots 1-3)", 1, false},
      {"right transmission (slots 4-6)", 4, false},
      {"distribution (slots 7-9)", 7, true},
  }};
  for (const Group& g : kGroups) {
    const float p = t[g.first].phaseDeg;
    const float q = t[g.first + 1].phaseDeg;
    const float r = t[g.first + 2].phaseDeg;
    if (isBalancedTriple(p, q, r) || (g.distribution && hasTwoZeroPhases(p, q, r))) {
      continue;
    }
    std::string reason = "the " + std::string(g.name) + " phases " + phasesText(t, g.first);
    reason += g.distribution ? " are neither a balanced triple (m-120, m, m+120) nor have two phases at 0"
                             : " are not a balanced triple (m-120, m, m+120)";
    return reason;
  }
  return std::nullopt;
}

void readPoleFile(std::istream& in, std::string_view name, ConductorTable& table) {
  static constexpr std::array<SlotField, 4> kColumns{SlotField::Phase, SlotField::Amps, SlotField::Arm,
                                                     SlotField::Height};
  std::array<int, kSlotCount + 1> seenOnLine{};
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const auto fail = [&](const std::string& reason) {
      throw PoleError(std::string(name) + ":" + std::to_string(lineNumber) + ": " + reason);
    };
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) {
      continue;
    }
    if (words.size() != 5) {
      fail("expected 5 columns (slot phase amps arm height), found " + std::to_string(words.size()));
    }
    const std::optional<int> slot = slotNumber(words[0]);
    if (!slot) {
      fail("\"" + words[0] + "\" is not a slot number from 1 to 11");
    }
    if (seenOnLine[static_cast<std::size_t>(*slot)] != 0) {
      fail("slot " + words[0] + " is already given on line " +
           std::to_string(seenOnLine[static_cast<std::size_t>(*slot)]));
    }
    seenOnLine[static_cast<std::size_t>(*slot)] = lineNumber;
    for (std::size_t column = 0; column < kColumns.size(); ++column) {
      const std::string& value = words[column + 1];
      if (value == "-") {
        continue;  // keeps the value already in the table
      }
      try {
        setSlotField(table, *slot, kColumns[column], value);
      } catch (const PoleError& refused) {
        fail(std::string(nameOf(kColumns[column])) + ": " + refused.what());
      }
    }
  }
  if (in.bad()) {
    throw PoleError(std::string(name) + ": cannot be read");
  }
}

}  // namespace quorvel
