#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solve/run_conductors.h"

// --set NAME.COLUMN=VALUE: a change to the conductors of the section
// files, those of that name or of that circuit (every conductor of it),
// in any column of a section file, the value read as the file's cell
// would be; and --scale-amps, which multiplies their given currents.

namespace quorvel::profile {

struct ConductorSetting {
  std::string text;    // as typed
  std::string target;  // a conductor's name or a circuit's
  std::string column;  // as a header names it: amps, x_ft, resistance_ohm_mi
  std::string value;
};

// The setting of `text`, split at the last '.' before the '=', when what
// follows the dot names a section column; nothing when it names none. A
// value the column refuses is refused here (ProfileError with the
// column's clause), before any file is read.
[[nodiscard]] std::optional<ConductorSetting> conductorSettingOf(const std::string& text);

// Applies the settings in order to the conductors that came from section
// files (the pole's are set by slot). Throws ProfileError for a setting
// that matches no conductor, or whose value the column refuses.
void applyConductorSettings(RunConductors& run, const std::vector<ConductorSetting>& settings);

// Multiplies the given current of every conductor that came from a
// section file; the induced currents, worked out later, follow.
void scaleSectionCurrents(RunConductors& run, double factor);

}  // namespace quorvel::profile
