/*
 * Splits a --set text into target, column and value, and later writes the value to the matching
 * conductors of a run. The early trial and the real change both go through setCell, so they accept
 * and refuse by the same reader. run.origins runs parallel to run.set, and an empty entry there
 * marks a conductor that is not from a section file.
 */
#include "solve/conductor_settings.h"

#include "section/section_file.h"
#include "values/escaped_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const ConductorSetting& setting, const std::string& why) {
  throw ProfileError("--set " + setting.text + ": " + why);
}

// Sets the cell; a refusal is the column's clause alone.
void setCell(Conductor& c, const ConductorSetting& setting) {
  try {
    section::setSectionCell(c, setting.column, setting.value);
  } catch (const section::SectionError& refused) {
    throw ProfileError(refused.what());
  }
}

}  // namespace

std::optional<ConductorSetting> conductorSettingOf(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) {
    return std::nullopt;
  }
  // Searching back from the '=' leaves dots in the target and the value alone: "L1.A.amps=1.5"
  // gives target "L1.A", column "amps" and value "1.5".
  const std::size_t dot = text.rfind('.', equals);
  if (dot == std::string::npos || dot == 0) {
    return std::nullopt;
  }
  ConductorSetting setting{text, text.substr(0, dot), text.substr(dot + 1, equals - dot - 1), text.substr(equals + 1)};
  if (!section::namesSectionColumn(setting.column)) {
    return std::nullopt;
  }
  // Only whether the value is accepted matters here, so the changed conductor is thrown away.
  Conductor scratch;
  setCell(scratch, setting);
  return setting;
}

void applyConductorSettings(RunConductors& run, const std::vector<ConductorSetting>& settings) {
  for (const ConductorSetting& setting : settings) {
    bool matched = false;
    for (std::size_t i = 0; i < run.set.size(); ++i) {
      Conductor& c = run.set[i];
      const bool fromFile = !run.origins[i].empty();
      // The loop goes on after a match, so a text that is one conductor's name and also a
      // circuit's changes them all.
      if (fromFile && (c.name == setting.target || c.circuit == setting.target)) {
        try {
          setCell(c, setting);
        } catch (const ProfileError& refused) {
          refuse(setting, refused.what());
        }
        matched = true;
      }
    }
    if (!matched) {
      refuse(setting, "no conductor of the section files is named " + quotedText(setting.target) +
                          " or belongs to a circuit of that name");
    }
  }
}

void scaleSectionCurrents(RunConductors& run, double factor) {
  for (std::size_t i = 0; i < run.set.size(); ++i) {
    if (!run.origins[i].empty() && !run.set[i].induced) {
      run.set[i].amps *= factor;
    }
  }
}

}  // namespace quorvel::profile
