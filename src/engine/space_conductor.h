#pragma once

#include <cstddef>
#include <vector>

#include "engine/conductor.h"

// A conductor of a line in three dimensions: a path of points in plan and
// height (a tower's attachments in order, or a wire's drawn points), each
// span to the next straight or hanging as a catenary. Double precision
// throughout; lengths in meters.

namespace quorvel {

// A place: x and y in plan, z the height above the flat ground (negative
// below it).
struct SpacePoint {
  double xM = 0;
  double yM = 0;
  double zM = 0;
};

struct SpaceConductor {
  // Its name, circuit, current, phases, voltage, diameter and bundle, as a
  // section's conductor has them; its place there (xM, yM) is not used:
  // the path gives it.
  Conductor wire;
  // The points it runs through, at least two; its current flows from the
  // first towards the last.
  std::vector<SpacePoint> path;
  // For each span (path[i] to path[i + 1]) the vertical dip at mid-span
  // below the chord through both ends; 0 for a straight span. A span
  // without an entry is straight; entries beyond the last span are unused.
  std::vector<double> sagM;
  // Whether it goes on straight to infinity before its first point (along
  // its first span's direction) and after its last (along its last span's).
  bool continuesBefore = false;
  bool continuesAfter = false;
};

}  // namespace quorvel
