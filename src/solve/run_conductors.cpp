/*
 * Gathers the conductors of a run from the pole and the section files, and prepares a section from
 * them. RunConductors keeps set, phrases and origins as parallel lists, so one index finds a
 * conductor, its wording and its source line. An empty origin marks a conductor of the pole, and
 * the error messages rely on that to choose which line to point at. Problems of input come out as
 * ProfileError.
 */
#include "solve/run_conductors.h"

#include <iterator>
#include <unordered_map>
#include <variant>

#include "engine/pole_conductors.h"
#include "section/conductor_phrase.h"
#include "section/section_file.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// The section file read row by row from `in`; a read error is said as
// such, not as the rows it cut short.
section::SectionFile sectionRead(std::istream& in, const std::string& name, const std::string& shownName) {
  // The stream is checked on both ways out. A read error can end the text in the middle of a row
  // and make readSection refuse it, so that refusal is dropped and control falls through to the
  // "cannot be read" message.
  try {
    section::SectionFile file = section::readSection(in, shownName);
    if (!in.bad()) {
      return file;
    }
  } catch (const section::SectionError& refused) {
    if (!in.bad()) {
      throw ProfileError(refused.what());
    }
  }
  throw ProfileError("--section " + name + ": cannot be read");
}

void appendPole(RunConductors& run, const ConductorTable& pole, const ElectricTable& electric) {
  const RunConductors poleConductors = poleRunConductors(pole, electric);
  run.set.insert(run.set.end(), poleConductors.set.begin(), poleConductors.set.end());
  run.phrases.insert(run.phrases.end(), poleConductors.phrases.begin(), poleConductors.phrases.end());
  run.origins.insert(run.origins.end(), poleConductors.origins.begin(), poleConductors.origins.end());
}

}  // namespace

RunConductors poleRunConductors(const ConductorTable& pole, const ElectricTable& electric) {
  RunConductors run;
  run.set = poleConductors(pole, electric);
  // Phrases run in slot order, so set[i] has to be slot i + 1 for the names and phrases to agree.
  run.phrases = slotPhrases();
  for (std::size_t i = 0; i < run.set.size(); ++i) {
    run.set[i].name = "pole-" + std::to_string(i + 1);
    // The empty origin keeps the list in step with the set and marks the conductor as the pole's.
    run.origins.emplace_back();
  }
  return run;
}

RunConductors sectionRunConductors(const std::vector<std::string>& files, std::optional<std::size_t> poleAmong,
                                   const ConductorTable& pole, const ElectricTable& electric, const FileOpener& open) {
  RunConductors run;
  // The loop runs one step past the last file so that the pole can also come after all of them:
  // with 2 files and poleAmong = 2, the third pass appends the pole and then breaks. An unset
  // poleAmong equals no f.
  for (std::size_t f = 0; f <= files.size(); ++f) {
    if (poleAmong == f) {
      appendPole(run, pole, electric);
    }
    if (f == files.size()) {
      break;
    }
    const std::string& name = files[f];
    const OpenedFile opened = open(name);
    if (!opened.stream) {
      throw ProfileError("--section " + name + ": cannot be opened: " + opened.reason);
    }
    const std::string shownName = name == "-" ? kStandardInputName : name;
    section::SectionFile file = sectionRead(*opened.stream, name, shownName);
    run.warnings.insert(run.warnings.end(), file.warnings.begin(), file.warnings.end());
    for (std::size_t i = 0; i < file.conductors.size(); ++i) {
      Conductor c = std::move(file.conductors[i]);
      const std::string origin = shownName + ":" + std::to_string(file.lines[i]);
      if (c.name.empty()) {
        // The number is the place the conductor is about to take, so it must be worked out before
        // the push below. With 11 conductors already in the set, a blank name becomes "12".
        c.name = std::to_string(run.set.size() + 1);
        run.phrases.push_back("conductor " + c.name);
      } else {
        run.phrases.push_back(section::conductorPhrase(c, ""));
      }
      run.set.push_back(std::move(c));
      run.origins.push_back(origin);
    }
  }
  return run;
}

void refuseRepeatedNames(const RunConductors& conductors) {
  // The keys are views into the names held by the set, which must stay unchanged while the map is
  // in use.
  std::unordered_map<std::string_view, std::size_t> named;
  for (std::size_t i = 0; i < conductors.set.size(); ++i) {
    // An emplace that finds the name taken leaves the map as it was and returns the earlier
    // holder. A blank conductor numbered "3" can clash this way with one that a file names "3".
    const auto [first, added] = named.emplace(conductors.set[i].name, i);
    if (added) {
      continue;
    }
    // At the later conductor's line, or at the other's when only that one
    // has a line (the later one is the pole's).
    const bool laterHasLine = !conductors.origins[i].empty() || conductors.origins[first->second].empty();
    const std::size_t at = laterHasLine ? i : first->second;
    const std::size_t other = laterHasLine ? first->second : i;
    const std::string& origin = conductors.origins[at];
    const std::string& otherOrigin = conductors.origins[other];
    throw ProfileError((origin.empty() ? "refused conductors: " : origin + ": ") + conductors.phrases[at] +
                       " has the name of " + conductors.phrases[other] +
                       (otherOrigin.empty() ? "" : " (" + otherOrigin + ")") +
                       ": outputs name every conductor by its name (its number in the set when blank)");
  }
}

PreparedSection preparedSection(const RunConductors& conductors, double radiusM) {
  // Not const, so that the prepared section can be moved out at the end.
  SectionPreparation prepared = PreparedSection::prepare(conductors.set, radiusM);
  if (const auto* problem = std::get_if<SectionProblem>(&prepared)) {
    // The message is placed at the later conductor's line, or at the
    // other's when the later one is the pole's.
    const bool twoConductors =
        problem->kind == SectionProblem::Kind::SamePlace || problem->kind == SectionProblem::Kind::Overlapping;
    const std::size_t at =
        conductors.origins[problem->conductor].empty() && twoConductors ? problem->other : problem->conductor;
    const std::string& origin = conductors.origins[at];
    // The conductor whose line opens the message is phrased without its origin, which would
    // otherwise appear twice.
    const std::string text = describeSectionProblem(*problem, [&](std::size_t i) {
      const std::string& where = conductors.origins[i];
      return conductors.phrases[i] + (where.empty() || i == at ? "" : " (" + where + ")");
    });
    throw ProfileError((origin.empty() ? "refused conductors: " : origin + ": ") + text);
  }
  // Names are checked after the preparation, so a set with both kinds of conflict is refused for
  // its places first.
  refuseRepeatedNames(conductors);
  return std::get<PreparedSection>(std::move(prepared));
}

}  // namespace quorvel::profile
