/*
 * Checks sheaths and open conductors against the rules of a cable set and puts a broken rule into
 * words. One check looks at a conductor by itself, the other matches each sheath with its core
 * across the whole set. Both stop at the first rule broken and give an empty optional when none
 * is. The problem's kind, with the indices of the conductors concerned, is what the wording is
 * later chosen by.
 */
#include "engine/cable_sheaths.h"

#include <cstddef>
#include <unordered_map>

namespace quorvel {

namespace {

using Kind = SectionProblem::Kind;

// An empty bonding matches none of the three words, so a sheath with none given and one with a
// misspelt word get the same problem.
bool isKnownBonding(const std::string& bonding) {
  return bonding == kBothEnds || bonding == kSinglePoint || bonding == kCrossBonded;
}

// A cable: below the ground, or shielded wherever it lies.
bool isCable(const Conductor& c) { return (c.yM < 0 || c.shielded) && !isSheath(c); }

}  // namespace

std::optional<SectionProblem::Kind> sheathOrOpenProblem(const Conductor& c) {
  if (!isSheath(c)) {
    if (!c.bonding.empty()) {
      return Kind::BondingWithoutSheath;
    }
    if (c.open && (c.amps != 0 || c.kvLineToLine != 0)) {
      return Kind::OpenCarrying;
    }
    return std::nullopt;
  }
  if (!isKnownBonding(c.bonding)) {
    return Kind::NoBonding;
  }
  // One subconductor is the default and passes; the other fields must be unset, since a tube is
  // described by its diameter and resistance alone.
  if (c.gmrM > 0 || c.subconductors != 1 || c.bundleDiameterM > 0 || c.kvLineToLine != 0 || c.open) {
    return Kind::SheathShape;
  }
  const bool bothEnds = c.bonding == kBothEnds;
  // Written as a negated comparison so that a NaN resistance is refused along with zero and
  // negative ones.
  if (bothEnds && !(c.resistanceOhmKm > 0)) {
    return Kind::SheathResistance;
  }
  // Bonded at both ends, a sheath must be marked induced, and its amps are not looked at; with the
  // other bondings any nonzero amps is refused.
  if (bothEnds ? !c.induced : c.amps != 0) {
    return Kind::GivenSheathCurrent;
  }
  return std::nullopt;
}

std::optional<SectionProblem> coreProblem(std::span<const Conductor> conductors) {
  // The keys are views into the conductors' own names, so they hold only while the span's
  // conductors stay unchanged. With a repeated name try_emplace keeps the first index, and that
  // conductor is the one a sheath finds.
  std::unordered_map<std::string_view, std::size_t> named;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    if (!conductors[i].name.empty()) {
      named.try_emplace(conductors[i].name, i);
    }
  }
  std::unordered_map<std::size_t, std::size_t> sheathOfCore;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const Conductor& sheath = conductors[i];
    if (!isSheath(sheath)) {
      continue;
    }
    const auto found = named.find(sheath.sheathOf);
    // A sheath that finds itself under the name has no core either. The 0 is only a filler: the
    // text for this kind never reads the other index.
    if (found == named.end() || found->second == i) {
      return SectionProblem{Kind::NoCore, i, 0};
    }
    const std::size_t coreIndex = found->second;
    const Conductor& core = conductors[coreIndex];
    // A sheath never counts as a cable, so a sheath around another sheath is refused here too.
    if (!isCable(core)) {
      return SectionProblem{Kind::CoreNotCable, i, coreIndex};
    }
    // The places are compared exactly, without a tolerance.
    if (sheath.xM != core.xM || sheath.yM != core.yM) {
      return SectionProblem{Kind::SheathNotAtCore, i, coreIndex};
    }
    if (!(sheath.diameterM > 2 * outerRadius(core))) {
      return SectionProblem{Kind::SheathWithinCore, i, coreIndex};
    }
    // With sheaths 3 and 5 both naming core 1, 3 is stored under 1; at 5 nothing is inserted and
    // the problem returned is {SecondSheath, 5, 3}, its other index being the earlier sheath, not
    // the core.
    const auto [first, isFirst] = sheathOfCore.try_emplace(coreIndex, i);
    if (!isFirst) {
      return SectionProblem{Kind::SecondSheath, i, first->second};
    }
  }
  return std::nullopt;
}

std::string describeSheathProblem(const SectionProblem& problem, const std::function<std::string(std::size_t)>& name) {
  const std::string one = name(problem.conductor);
  switch (problem.kind) {
    case Kind::NoCore:
      return one + " is a sheath (column sheath_of) of no other conductor: sheath_of names its core by its name";
    case Kind::CoreNotCable:
      return one + " is a sheath (column sheath_of) of " + name(problem.other) +
             ", which is no cable: a core lies below the ground (column y) or is shielded (column shielded)";
    case Kind::SheathNotAtCore:
      return one + " is a sheath (column sheath_of) away from its core " + name(problem.other) +
             ": a sheath stands at its core's place (columns x, y)";
    case Kind::SheathWithinCore:
      return one +
             " is a sheath (column sheath_of) whose mean diameter (column diameter) is not above that of its "
             "core " +
             name(problem.other);
    case Kind::SecondSheath:
      return one + " is a sheath (column sheath_of) of the core that " + name(problem.other) +
             " is the sheath of: a core has one sheath";
    case Kind::NoBonding:
      return one + " is a sheath (column sheath_of) without a bonding (column bonding): " + std::string(kBothEnds) +
             ", " + std::string(kSinglePoint) + " or " + std::string(kCrossBonded);
    case Kind::BondingWithoutSheath:
      return one + " has a bonding (column bonding) but is no sheath (column sheath_of): only a sheath is bonded";
    case Kind::SheathResistance:
      return one +
             " is a sheath bonded both-ends without a resistance (column resistance): its induced current "
             "needs one";
    case Kind::SheathShape:
      return one +
             " is a sheath, a tube of its mean diameter and resistance grounded through its bonding: it takes "
             "no gmr, bundle, bundle_diameter, kv or open";
    case Kind::GivenSheathCurrent:
      return one +
             " is a sheath with a current (column amps): bonded both-ends it carries the current induced in "
             "it, otherwise none";
    case Kind::OpenCarrying:
      return one +
             " is open (column open) but has a current (column amps) or a voltage (column kv): an open "
             "conductor carries neither";
    // Kinds that are not about sheaths or open conductors give an empty string.
    default:
      return {};
  }
}

}  // namespace quorvel
