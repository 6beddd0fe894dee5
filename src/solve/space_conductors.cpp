/*
 * Reads tower and wire files into the conductors of a three-dimensional run, then prepares their
 * magnetic and electric solves. The run's set, phrases and origins, together with the paths and
 * their point lines, are parallel lists that share one index. The run's set is the authority on
 * each wire, and preparedSpace copies it back into the paths. The electric preparation reads the
 * paths, so it should follow that call.
 */
#include "solve/space_conductors.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <variant>

#include "section/conductor_phrase.h"
#include "section/section_file.h"
#include "section/tower_file.h"
#include "section/wire_file.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// A file's text whole: a tower or wire file is small, its rows gathered
// by line and tower before any conductor is made.
std::string fileText(const std::string& option, const std::string& name, const FileOpener& open) {
  const OpenedFile opened = open(name);
  if (!opened.stream) {
    throw ProfileError(option + " " + name + ": cannot be opened: " + opened.reason);
  }
  std::ostringstream text;
  text << opened.stream->rdbuf();
  // Only the source stream is tested. An empty file sets the fail bit of the text stream, not the
  // bad bit of the source, and so passes as empty text.
  if (opened.stream->bad()) {
    throw ProfileError(option + " " + name + ": cannot be read");
  }
  return text.str();
}

void addFile(SpaceRunConductors& all, section::SpaceFile file, const std::string& shownName, bool continues) {
  all.run.warnings.insert(all.run.warnings.end(), file.warnings.begin(), file.warnings.end());
  for (std::size_t i = 0; i < file.conductors.size(); ++i) {
    SpaceConductor& path = file.conductors[i];
    path.continuesBefore = continues;
    path.continuesAfter = continues;
    // The wire is copied, phrased and given its first line before the path and its point lines are
    // moved away below; the moves have to stay last. Each conductor needs at least one point line
    // for front().
    all.run.set.push_back(path.wire);
    all.run.phrases.push_back(section::conductorPhrase(path.wire, ""));
    all.run.origins.push_back(shownName + ":" + std::to_string(file.pointLines[i].front()));
    all.origins.push_back({shownName, std::move(file.pointLines[i])});
    all.paths.push_back(std::move(path));
  }
  all.towers.insert(all.towers.end(), file.towers.begin(), file.towers.end());
}

}  // namespace

SpaceRunConductors spaceRunConductors(const std::vector<std::string>& towers, const std::vector<std::string>& wires,
                                      bool linesContinue, const FileOpener& open) {
  SpaceRunConductors all;
  // Towers are taken before wires, whatever order the options were given in, and conductor indexes
  // follow from that.
  for (const bool isTowers : {true, false}) {
    for (const std::string& name : isTowers ? towers : wires) {
      const std::string text = fileText(isTowers ? "--towers" : "--wires", name, open);
      const std::string shownName = name == "-" ? kStandardInputName : name;
      try {
        // Only tower lines may continue beyond their ends; conductors from wire files get false
        // for both ends.
        addFile(all, isTowers ? section::readTowers(text, shownName) : section::readWires(text, shownName), shownName,
                isTowers && linesContinue);
      } catch (const section::SectionError& refused) {
        throw ProfileError(refused.what());
      }
    }
  }
  return all;
}

PreparedSpace preparedSpace(SpaceRunConductors& conductors, double radiusM) {
  refuseRepeatedNames(conductors.run);
  // Changes made to run.set since the files were read reach the solve through this copy. It relies
  // on both lists having the same order and length.
  for (std::size_t i = 0; i < conductors.paths.size(); ++i) {
    conductors.paths[i].wire = conductors.run.set[i];
  }
  SpacePreparation prepared = PreparedSpace::prepare(conductors.paths, radiusM);
  if (const auto* problem = std::get_if<SpaceProblem>(&prepared)) {
    throw ProfileError(section::spaceProblemMessage(*problem, conductors.paths, conductors.origins));
  }
  return std::get<PreparedSpace>(std::move(prepared));
}

std::shared_ptr<const PreparedSpaceElectric> preparedSpaceElectric(const SpaceRunConductors& conductors,
                                                                   unsigned threads) {
  const bool energised = std::any_of(conductors.paths.begin(), conductors.paths.end(),
                                     [](const SpaceConductor& c) { return c.wire.kvLineToLine != 0; });
  // Null tells the caller that no conductor has a voltage, so there is no electric field to
  // prepare. One nonzero voltage, of either sign, is enough to go on.
  if (!energised) {
    return nullptr;
  }
  SpaceElectricSettings settings;
  settings.threads = threads;
  SpaceElectricPreparation prepared = PreparedSpaceElectric::prepare(conductors.paths, settings);
  if (const auto* problem = std::get_if<SpaceElectricProblem>(&prepared)) {
    const std::size_t c = problem->conductor;
    // An index outside the list gives empty text instead of a read past its end. The conditional
    // makes a string of its own, which the reference keeps alive until the throw.
    const std::string& origin = c < conductors.run.origins.size() ? conductors.run.origins[c] : std::string();
    const std::string& phrase = c < conductors.run.phrases.size() ? conductors.run.phrases[c] : std::string();
    throw ProfileError(origin + ": electric field: " + phrase + ": " + section::spaceElectricReason(problem->kind));
  }
  return std::make_shared<const PreparedSpaceElectric>(std::get<PreparedSpaceElectric>(std::move(prepared)));
}

}  // namespace quorvel::profile
