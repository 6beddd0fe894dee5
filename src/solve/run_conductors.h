#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/conductor.h"
#include "engine/electric_slots.h"
#include "engine/prepared_section.h"
#include "files/file_opener.h"
#include "model/line_model.h"
#include "solve/point_solver.h"

// The conductors of a run, from the pole or from section files and the
// pole, each named for the outputs and for messages.

namespace quorvel::profile {

struct RunConductors {
  // Every conductor in use, each with its name: its own, its number in the
  // set when it has none, "pole-N" for slot N of the pole among sections.
  std::vector<Conductor> set;
  ConductorPhrases phrases;
  // Where each came from, for a message: "FILE:LINE", or empty for the pole.
  std::vector<std::string> origins;
  // The section files' warnings, "FILE:LINE: ...", for standard error.
  std::vector<std::string> warnings;
};

// The pole's slots as the run's conductors: named "pole-N", phrased by the
// slot's name.
[[nodiscard]] RunConductors poleRunConductors(const ConductorTable& pole, const ElectricTable& electric);

// The conductors of the section files, in order, with the pole's among them
// at `poleAmong` (the number of files before it) when it is given. Throws
// ProfileError with the file's message (FILE:LINE: ...) for a file that
// cannot be opened, read or taken.
[[nodiscard]] RunConductors sectionRunConductors(const std::vector<std::string>& files,
                                                 std::optional<std::size_t> poleAmong, const ConductorTable& pole,
                                                 const ElectricTable& electric, const FileOpener& open);

// Refuses two conductors of the set with one name (a blank name being its
// number in the set), at the later one's file and line: every output names
// the conductors, and would be ambiguous. Throws ProfileError.
void refuseRepeatedNames(const RunConductors& conductors);

// The section the conductors make, with `radiusM` the radius of a
// conductor without a diameter. Throws ProfileError naming the later
// conductor's file and line for a pair that conflict (in place or name).
[[nodiscard]] PreparedSection preparedSection(const RunConductors& conductors, double radiusM);

}  // namespace quorvel::profile
