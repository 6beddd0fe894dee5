// Feeds command lines to the profile's option parser and run preparation:
// the input is split at NUL bytes into words. Every refusal must be a
// ProfileError with a one-line message; nothing else may escape, and the
// points of an accepted run must be those it says it has (none only for a
// run that writes a section file or shows its conductors).

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "plan/options.h"
#include "values/profile_error.h"
#include "write/conductor_report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  using namespace quorvel;
  using namespace quorvel::profile;
  try {
    const CommandLine line = parseCommandLine(words);
    // Every pole file reads as the same small table.
    const ProfileRun run = prepareRun(line, [](const std::string&) {
      return OpenedFile{std::make_unique<std::istringstream>("7 - 50 - -\n11 - - 1.5 -2\n"), ""};
    });
    // A run without points only writes its conductors as a section file
    // or shows them, one row each under a header.
    if (run.conductorReport) {
      const std::string report = conductorReport(run, run.form == OutputForm::Csv);
      if (!report.ends_with("\n") || run.points.size() != 0) {
        __builtin_trap();
      }
      return 0;
    }
    // --optimise-phasing takes the field at the edges of --row, or at the
    // points, which its plan holds, within the search's bounds.
    if (run.phasing && (run.phasing->points.empty() || run.phasing->circuits.empty() ||
                        run.phasing->points.size() > quorvel::phasing::kMostAssignmentPoints)) {
      __builtin_trap();
    }
    if (run.points.size() == 0) {
      if (!run.writeSection && !run.phasing) {
        __builtin_trap();
      }
      return 0;
    }
    if (run.points.size() > kMostPoints) {
      __builtin_trap();
    }
    (void)run.points.at(0);
    (void)run.points.at(run.points.size() - 1);
  } catch (const ProfileError& refused) {
    const std::string message = refused.what();
    if (message.empty() || message.find('\n') != std::string::npos) {
      __builtin_trap();
    }
  }
  return 0;
}
