/*
 * Turns conductors, or the text of a tower or wire file, into a checked set of lines and answers
 * for their electric field. Both file readers share one helper, which parses, marks the ends and
 * pairs the conductors with their rows; the constructor then prepares the straight pieces or
 * throws. The charges wait for the first electric() call and sit in a record that copies share
 * under its lock. Adding two sets goes through the constructor again, so the sum is checked anew
 * and starts with an unsolved record of its own.
 */
#include "lines_value.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <variant>

#include "machine/usable_cpus.h"
#include "section/section_file.h"
#include "section/tower_file.h"
#include "section/wire_file.h"
#include "section_value.h"

namespace quorvel::python {

namespace {

std::shared_ptr<const PreparedSpace> preparedOf(const std::vector<SpaceConductor>& conductors,
                                                const std::vector<section::SpaceOrigin>& origins, double radiusM) {
  SpacePreparation prepared = PreparedSpace::prepare(conductors, radiusM);
  if (const auto* problem = std::get_if<SpaceProblem>(&prepared)) {
    throw SectionRefused(section::spaceProblemMessage(*problem, conductors, origins));
  }
  return std::make_shared<const PreparedSpace>(std::move(std::get<PreparedSpace>(prepared)));
}

using FileReader = section::SpaceFile (*)(std::string_view, const std::string&);

LinesValue readSpaceFile(const std::string& path, double radiusM, bool continueEnds, FileReader read) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw SectionRefused(path + ": cannot be opened: " + std::strerror(errno));
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    throw SectionRefused(path + ": cannot be read");
  }
  section::SpaceFile file;
  // The reader's own error is rethrown as SectionRefused, the type that the module's translator
  // turns into a ValueError.
  try {
    file = read(text, path);
  } catch (const section::SectionError& refused) {
    throw SectionRefused(refused.what());
  }
  std::vector<section::SpaceOrigin> origins;
  for (std::size_t i = 0; i < file.conductors.size(); ++i) {
    file.conductors[i].continuesBefore = continueEnds;
    file.conductors[i].continuesAfter = continueEnds;
    // pointLines may be shorter than conductors; an empty list of rows then keeps origins one to
    // one with them.
    origins.push_back({path, i < file.pointLines.size() ? file.pointLines[i] : std::vector<int>{}});
  }
  return {std::move(file.conductors), std::move(origins), radiusM};
}

}  // namespace

// Members are initialised in the order of their declaration, so prepared_ is built from
// conductors_ and origins_ after the moves, not from the emptied parameters. It must stay declared
// after them.
LinesValue::LinesValue(std::vector<SpaceConductor> conductors, std::vector<section::SpaceOrigin> origins,
                       double radiusM)
    : conductors_(std::move(conductors)),
      origins_(std::move(origins)),
      radiusM_(radiusM),
      prepared_(preparedOf(conductors_, origins_, radiusM)) {}

const PreparedSpaceElectric* LinesValue::electric() const {
  // Held through the whole solve: a second caller waits and then finds the answer, rather than
  // solving the same charges again.
  const std::scoped_lock held(electric_->lock);
  if (!electric_->solved) {
    // With every voltage 0 nothing is solved, prepared stays null and that is remembered as the
    // answer.
    const bool energised = std::any_of(conductors_.begin(), conductors_.end(),
                                       [](const SpaceConductor& c) { return c.wire.kvLineToLine != 0; });
    if (energised) {
      SpaceElectricSettings settings;
      settings.threads = quorvel::usableCpuCount();
      SpaceElectricPreparation prepared = PreparedSpaceElectric::prepare(conductors_, settings);
      if (const auto* problem = std::get_if<SpaceElectricProblem>(&prepared)) {
        electric_->refusal = section::spaceElectricProblemMessage(*problem, conductors_, origins_);
      } else {
        electric_->prepared =
            std::make_shared<const PreparedSpaceElectric>(std::move(std::get<PreparedSpaceElectric>(prepared)));
      }
    }
    // Only once answered: a solve that threw (out of memory) is tried again.
    electric_->solved = true;
  }
  if (!electric_->refusal.empty()) {
    throw SectionRefused(electric_->refusal);
  }
  return electric_->prepared.get();
}

LinesValue LinesValue::operator+(const LinesValue& other) const {
  std::vector<SpaceConductor> conductors = conductors_;
  conductors.insert(conductors.end(), other.conductors_.begin(), other.conductors_.end());
  std::vector<section::SpaceOrigin> origins = origins_;
  origins.insert(origins.end(), other.origins_.begin(), other.origins_.end());
  return {std::move(conductors), std::move(origins), radiusM_};
}

LinesValue readTowerFile(const std::string& path, double radiusM, bool continueEnds) {
  return readSpaceFile(path, radiusM, continueEnds, section::readTowers);
}

LinesValue readWireFile(const std::string& path, double radiusM, bool continueEnds) {
  return readSpaceFile(path, radiusM, continueEnds, section::readWires);
}

}  // namespace quorvel::python
