/*
 * Turns the engine's problem records into one-line messages for the user. Each message is built
 * from a file and line prefix, looked up in the origins, and a reason chosen by the problem's
 * kind. The origins and the conductors are parallel lists that share the problem's conductor
 * index. Each lookup checks that index against its own list, so a problem that names no conductor
 * still gets a message.
 */
#include "section/space_problem.h"

#include <algorithm>

#include "section/conductor_phrase.h"
#include "values/escaped_text.h"

namespace quorvel::section {

namespace {

// Both the index and the list of lines are tested first: with no lines, size() - 1 below would
// wrap round to a huge number.
std::string where(std::span<const SpaceOrigin> origins, std::size_t conductor, std::size_t point) {
  if (conductor >= origins.size() || origins[conductor].lines.empty()) {
    return "";
  }
  const SpaceOrigin& origin = origins[conductor];
  const int line = origin.lines[std::min(point, origin.lines.size() - 1)];
  return origin.file + ":" + std::to_string(line) + ": ";
}

// The fallback covers an index outside the set, so callers need not check it before asking for a
// name.
std::string named(std::span<const SpaceConductor> conductors, std::size_t i) {
  return i < conductors.size() ? "conductor " + quotedText(conductors[i].wire.name) : "a conductor";
}

std::string what(const SpaceProblem& problem, std::span<const SpaceConductor> conductors,
                 std::span<const SpaceOrigin> origins) {
  using Kind = SpaceProblem::Kind;
  // Built before the kind is known, which is harmless for NoConductor because named() accepts an
  // index past the end.
  const std::string name = named(conductors, problem.conductor);
  switch (problem.kind) {
    case Kind::NoConductor:
      return "no conductor to solve";
    case Kind::NotFinite:
      return name + ": a place, sag, current or phase is not a finite number";
    case Kind::NegativeValue:
      return name + ": a sag, voltage or length below zero";
    case Kind::OnePoint:
      return name + " has one point: a path has at least two";
    case Kind::ZeroSpan:
      return name + ": two points of its path in a row stand at one place";
    case Kind::BelowGround:
      return name + ": the span's sag takes it below the ground";
    case Kind::VerticalSag:
      return name + ": a span with a sag has its ends one above the other: give it no sag";
    // Two conductors are concerned here. The prefix points at the first one's row, and the other
    // gets the line of its own first point in brackets, if its origin is known.
    case Kind::RunTogether: {
      std::string other = named(conductors, problem.other);
      if (problem.other < origins.size() && !origins[problem.other].lines.empty()) {
        other += " (" + origins[problem.other].file + ":" + std::to_string(origins[problem.other].lines.front()) + ")";
      }
      return name + " runs together with " + other + " along a length: conductors may meet or cross only at points";
    }
  }
  // Reached only by a kind that no case above names. A new kind needs its own case, or its message
  // falls back to this general one.
  return name + ": cannot be prepared";
}

}  // namespace

// The kind does not change how the place is found: the prefix comes from the conductor and point
// alone.
std::string spaceProblemMessage(const SpaceProblem& problem, std::span<const SpaceConductor> conductors,
                                std::span<const SpaceOrigin> origins) {
  return where(origins, problem.conductor, problem.point) + what(problem, conductors, origins);
}

// Gives the reason without place or name, so that it can be used apart from
// spaceElectricProblemMessage, which adds both.
std::string spaceElectricReason(SpaceElectricProblem::Kind kind) {
  switch (kind) {
    case SpaceElectricProblem::Kind::NotFinite:
      return "a coordinate, sag, phase or voltage is not a finite number";
    case SpaceElectricProblem::Kind::NoDiameter:
      return "it has a voltage or stands in the electric field but no diameter above 0";
    case SpaceElectricProblem::Kind::BadBundle:
      return "its bundle's subconductors touch or overlap (or it has none)";
    case SpaceElectricProblem::Kind::ReachesGround:
      return "it comes within its own radius of the ground";
    case SpaceElectricProblem::Kind::Singular:
      return "the charges of the conductors have no single solution";
  }
  return "";
}

// The problem concerns a whole conductor and not one of its points, so point 0 is passed and the
// prefix shows its first row.
std::string spaceElectricProblemMessage(const SpaceElectricProblem& problem, std::span<const SpaceConductor> conductors,
                                        std::span<const SpaceOrigin> origins) {
  const std::size_t c = problem.conductor;
  const std::string phrase = c < conductors.size() ? conductorPhrase(conductors[c].wire, "") : "a conductor";
  return where(origins, c, 0) + "electric field: " + phrase + ": " + spaceElectricReason(problem.kind);
}

}  // namespace quorvel::section
