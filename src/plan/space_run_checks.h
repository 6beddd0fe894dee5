#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/conductor.h"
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

// For any run without --loads whose conductors carry no current and
// have no voltage, so that every field is 0: a warning, and with --check
// a refusal, for a check of nothing would pass.
void checkSomeFieldToCheck(const CommandLine& line, std::span<const Conductor> conductors,
                           std::vector<std::string>& warnings);

// Refuses points in three dimensions in a run of cross-sections.
void checkCrossSectionPoints(const CommandLine& line);

// The points near lines in three dimensions, a plan grid's and a plan
// profile's at `height`.
[[nodiscard]] PointSource spacePoints(const CommandLine& line, const LengthArgument& height);

}  // namespace quorvel::profile
