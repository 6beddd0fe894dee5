#pragma once

#include <string>

#include "plan/options.h"
#include "points/point_source.h"

// What a run of lines in three dimensions (--towers, --wires) takes from
// the command line and what it refuses: the sources and options of
// cross-sections, and their points; its own points, X,Y,Z, a plan grid or
// a plan profile at a height. Each refusal is a ProfileError that names
// the form that fits.

namespace quorvel::profile {

// Whether the run is of lines in three dimensions.
[[nodiscard]] bool hasSpaceSources(const CommandLine& line);

// Refuses what such a run cannot take.
void checkSpaceRun(const CommandLine& line);

// Refuses points in three dimensions in a run of cross-sections.
void checkCrossSectionPoints(const CommandLine& line);

// The points near lines in three dimensions, a plan grid's and a plan
// profile's at `height`.
[[nodiscard]] PointSource spacePoints(const CommandLine& line, const LengthArgument& height);

}  // namespace quorvel::profile
