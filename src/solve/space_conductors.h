#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "files/file_opener.h"
#include "section/space_problem.h"
#include "solve/run_conductors.h"
#include "values/tower_place.h"

// The conductors of lines in three dimensions of a run: every tower file's
// and every wire file's, in the order given, each named for the outputs
// and for messages as a section's conductor is (`run.set` holds each
// one's Conductor, so that --set NAME.COLUMN=VALUE and --scale-amps change
// them as they change a section's).

namespace quorvel::profile {

struct SpaceRunConductors {
  RunConductors run;
  std::vector<SpaceConductor> paths;
  std::vector<section::SpaceOrigin> origins;
  std::vector<TowerPlace> towers;  // the tower files' towers, in the order read
};

// Reads the files; a tower file's conductors go on beyond their end towers
// when `linesContinue`. Throws ProfileError with the file's message
// (FILE:LINE: ...).
[[nodiscard]] SpaceRunConductors spaceRunConductors(const std::vector<std::string>& towers,
                                                    const std::vector<std::string>& wires, bool linesContinue,
                                                    const FileOpener& open);

// The set prepared from the paths, each carrying its conductor of `run.set`
// (as settings left it), with `radiusM` the radius of one without a
// diameter. Throws ProfileError at the rows of a problem.
[[nodiscard]] PreparedSpace preparedSpace(SpaceRunConductors& conductors, double radiusM);

// The electric field of the paths (after preparedSpace), their charges
// solved on `threads` threads where the set is too large to solve dense;
// none when no conductor has a voltage. Throws ProfileError naming the
// conductor's row where its charges cannot be solved.
[[nodiscard]] std::shared_ptr<const PreparedSpaceElectric> preparedSpaceElectric(const SpaceRunConductors& conductors,
                                                                                 unsigned threads);

}  // namespace quorvel::profile
