/*
 * Compares the conductors of a section with one another, to find slips that no single row shows.
 * checkCircuits throws at the first conflict in file order and leaves the section unchanged, while
 * warnOfLikelySlips appends to the section's warnings and goes on. Conductors are handled by
 * index, because the same index gives the file line that a message names.
 */
#include "section/section_checks.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "section/conductor_phrase.h"
#include "values/escaped_text.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

// Changes only A to Z; other bytes, such as those of accented letters in UTF-8, stay as they are,
// so names differing in the case of such letters count as different.
std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower;
}

std::string at(const SectionFile& section, const std::string& fileName, std::size_t i) {
  return fileName + ":" + std::to_string(section.lines[i]) + ": ";
}

std::string lineOf(const SectionFile& section, std::size_t i) { return "line " + std::to_string(section.lines[i]); }

// A conductor as the first words of a message.
std::string named(const Conductor& c) { return c.name.empty() ? std::string("the conductor") : conductorPhrase(c, ""); }

std::string kv(double value) { return shortest(value) + " kV"; }

// The conductors of each named circuit, in the file's order.
std::map<std::string, std::vector<std::size_t>> circuitsOf(const SectionFile& section) {
  // Conductors without a circuit are left out, so unnamed ones are not taken for a group. The map
  // orders circuits by name, which is also the order of their warnings.
  std::map<std::string, std::vector<std::size_t>> circuits;
  for (std::size_t i = 0; i < section.conductors.size(); ++i) {
    if (!section.conductors[i].circuit.empty()) {
      circuits[section.conductors[i].circuit].push_back(i);
    }
  }
  return circuits;
}

}  // namespace

void checkCircuits(const SectionFile& section, const std::string& fileName) {
  const std::vector<Conductor>& all = section.conductors;
  std::map<std::string, std::size_t> firstOfCircuit;  // the lowered name's first conductor
  std::map<std::string, std::size_t> firstEnergised;  // the circuit's first with a voltage
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Conductor& c = all[i];
    if (c.circuit.empty()) {
      continue;
    }
    // try_emplace keeps the earlier entry, so each conductor is compared with the first one whose
    // lowered name is the same.
    const auto [first, isFirst] = firstOfCircuit.try_emplace(lowered(c.circuit), i);
    if (!isFirst && all[first->second].circuit != c.circuit) {
      throw SectionError(at(section, fileName, i) + "circuit " + quotedText(c.circuit) +
                         " differs only in case from circuit " + quotedText(all[first->second].circuit) + " (" +
                         lineOf(section, first->second) + "): a circuit's conductors share one name");
    }
    // A voltage of 0 is grounded and may stand in a circuit beside energised conductors.
    if (c.kvLineToLine == 0) {
      continue;
    }
    // Comparing with the first energised conductor is enough: if each equals it, they equal one
    // another. The exact name can be the key, as names differing in case were refused above.
    const auto [energised, isFirstEnergised] = firstEnergised.try_emplace(c.circuit, i);
    const Conductor& other = all[energised->second];
    if (!isFirstEnergised && other.kvLineToLine != c.kvLineToLine) {
      throw SectionError(at(section, fileName, i) + named(c) + " of circuit " + quotedText(c.circuit) + " is at " +
                         kv(c.kvLineToLine) + ", but " + conductorPhrase(other, lineOf(section, energised->second)) +
                         " at " + kv(other.kvLineToLine) + " (column kv): a circuit has one voltage");
    }
  }
}

void warnOfLikelySlips(SectionFile& section, const std::string& fileName) {
  const std::vector<Conductor>& all = section.conductors;
  for (const auto& [circuit, members] : circuitsOf(section)) {
    std::vector<std::size_t> carrying;
    for (const std::size_t i : members) {
      // Induced and zero currents are left out, since their angles say nothing about a missing
      // phase column.
      if (!all[i].induced && all[i].amps != 0) {
        carrying.push_back(i);
      }
    }
    const auto atFirstAngle = [&](std::size_t i) {
      return currentAngleDeg(all[i]) == currentAngleDeg(all[carrying.front()]);
    };
    // The count is tested first, so the lambda does not call front() on an empty list. Three
    // conductors at 0 degrees are warned of, two are not.
    if (carrying.size() >= 3 && std::all_of(carrying.begin(), carrying.end(), atFirstAngle)) {
      section.warnings.push_back(at(section, fileName, carrying.front()) +
                                 "every current-carrying conductor of circuit " + quotedText(circuit) +
                                 " is at phase " + shortest(currentAngleDeg(all[carrying.front()])) +
                                 " (is the phase column missing?)");
    }
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Conductor& c = all[i];
    // A blank amps would have made the wire induced, so a 0 here was given. Conductors marked as
    // carrying no current are passed over, as 0 is right for them.
    if (!c.induced && !carriesNoCurrent(c) && c.kvLineToLine == 0 && c.resistanceOhmKm > 0 && c.gmrM > 0 &&
        c.amps == 0) {
      section.warnings.push_back(at(section, fileName, i) + named(c) +
                                 " is grounded with a resistance and a gmr but a given current of 0: a blank amps "
                                 "solves its induced current");
    }
  }
}

}  // namespace quorvel::section
