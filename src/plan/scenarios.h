#pragma once

#include <string>
#include <vector>

#include "files/file_opener.h"
#include "plan/options.h"

// Scenarios (--scenario NAME): several sets of conductors computed on the
// same points and shown side by side. A scenario's sources are the ones
// given before the first --scenario, which every scenario shares, then its
// own: its run is the run of the command line with those sources alone, so
// that its rows are those of that run, digit for digit.

namespace quorvel::profile {

struct Scenario {
  std::string name;  // empty for a run without scenarios
  ProfileRun run;
};

// The runs of the command line: one, unnamed, without --scenario or with
// one scenario (whose files keep their names); else one per scenario, each
// map picture and --write-section file named for its scenario. Every file
// is read once, whichever scenarios share it. Refuses a scenario without a
// name, with a control character in it, given twice, or without a source of
// its own when none are shared; a --pole both shared and a scenario's own;
// the map of several scenarios to standard output; two scenarios whose
// file names would be the same; maps whose points over all the scenarios
// are more than a map holds.
[[nodiscard]] std::vector<Scenario> prepareScenarios(const CommandLine& line, const FileOpener& open);

// The part of a file name that stands for a scenario: its name with every
// run of ASCII characters other than letters, digits, '.', '-' and '_'
// (blanks, '/', the other punctuation) made one '_'; characters beyond
// ASCII stay.
[[nodiscard]] std::string scenarioFilePart(const std::string& name);

// A file of a scenario: the path with "-" and the scenario's file part
// before the extension of its last component ("map.svg" to
// "map-existing.svg", "out/map" to "out/map-existing").
[[nodiscard]] std::string scenarioFileName(const std::string& path, const std::string& name);

}  // namespace quorvel::profile
