#include "section_value.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/electric_slots.h"
#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_error.h"
#include "section/conductor_phrase.h"
#include "section/section_file.h"
#include "solve/grounded_wires.h"
#include "solve/line_constant_conductors.h"
#include "solve/point_solver.h"
#include "solve/run_conductors.h"
#include "values/number_text.h"
#include "values/profile_error.h"

namespace quorvel::python {

namespace {

// The conductors as the profile's run holds them: each unnamed one named
// and phrased by its number in the set.
profile::RunConductors runConductors(const std::vector<Conductor>& conductors,
                                     const std::vector<ConductorSource>& sources) {
  profile::RunConductors run;
  run.set = conductors;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    if (sources[i].phrase.empty()) {
      run.set[i].name = std::to_string(i + 1);
      run.phrases.push_back("conductor " + run.set[i].name);
    } else {
      run.phrases.push_back(sources[i].phrase);
    }
    run.origins.push_back(sources[i].origin);
  }
  return run;
}

// The text of a whole bound, as 100000.
std::string wholeText(double bound) { return std::to_string(static_cast<long long>(bound)); }

std::string cannotOpen(const std::string& path) { return path + ": cannot be opened: " + std::strerror(errno); }

// Whether a conductor's value is that of a cell left blank.
bool isBlank(const section::SectionColumn& column, const GivenColumn& given, std::size_t i) {
  if (column.kind == section::ColumnKind::Text) {
    return given.texts.empty() || given.texts[i].empty();
  }
  if (given.numbers.empty() || given.numbers[i] == column.number(Conductor{})) {
    return true;
  }
  // NaN is no value for a column that is blank unless given (current_phase,
  // whose default is the phase).
  return std::isnan(given.numbers[i]) && column.rule == section::ColumnRule::Any && column.blank(Conductor{});
}

// Stores one conductor's given value of a column, checked as a file's cell.
void storeChecked(const section::SectionColumn& column, const GivenColumn& given, std::size_t i, Conductor& c) {
  const auto refuse = [&](const std::string& problem) {
    throw SectionRefused(std::string(column.name) + " of conductor " + std::to_string(i + 1) + ": " + problem);
  };
  if (column.kind == section::ColumnKind::Text) {
    if (const auto problem = section::textProblem(column, given.texts[i])) {
      refuse(*problem);
    }
    c.*column.text = given.texts[i];
    return;
  }
  // A value not finite is left for the set's own check, but for a count or
  // a yes or no, which could not hold it.
  const double value = given.numbers[i];
  if (std::isfinite(value) || column.kind == section::ColumnKind::Count || column.kind == section::ColumnKind::YesNo) {
    if (const auto problem = section::valueProblem(column, shortest(value), {value, LengthUnit::Meters})) {
      refuse(*problem);
    }
  }
  column.store(c, value);
}

}  // namespace

std::vector<Conductor> conductorsOfColumns(std::span<const GivenColumn, section::kSectionColumnCount> columns,
                                           std::size_t count) {
  const std::span<const section::SectionColumn, section::kSectionColumnCount> table = section::sectionColumns();
  const auto& amps = columns[static_cast<std::size_t>(&section::sectionColumn("amps") - table.data())];
  std::vector<Conductor> conductors(count);
  for (std::size_t i = 0; i < count; ++i) {
    Conductor& c = conductors[i];
    for (std::size_t k = 0; k < table.size(); ++k) {
      if (!isBlank(table[k], columns[k], i)) {
        storeChecked(table[k], columns[k], i, c);
      }
    }
    c.induced = section::isInducedWire(c, !amps.numbers.empty() && !std::isnan(amps.numbers[i]));
    // The cells an induced wire leaves blank take their defaults; the
    // wire's current is solved when the section is made. So do those of a
    // conductor that carries no current.
    for (std::size_t k = 0; k < table.size(); ++k) {
      if ((c.induced || carriesNoCurrent(c)) && section::isLeftToInduce(table[k]) && !columns[k].numbers.empty() &&
          std::isnan(columns[k].numbers[i])) {
        table[k].store(c, table[k].number(Conductor{}));
      }
    }
  }
  return conductors;
}

namespace {

// An earth outside the range of the earth-return form is refused.
void checkEarth(const EarthReturn& earth) {
  if (!(earth.resistivityOhmM >= kLeastEarthResistivityOhmM && earth.resistivityOhmM <= kMostEarthResistivityOhmM)) {
    throw SectionRefused("earth_resistivity: expected a resistivity from " + wholeText(kLeastEarthResistivityOhmM) +
                         " to " + wholeText(kMostEarthResistivityOhmM) + " ohm-m, the range of the earth-return form");
  }
  if (!(earth.frequencyHz >= kLeastEarthFrequencyHz && earth.frequencyHz <= kMostEarthFrequencyHz)) {
    throw SectionRefused("frequency: expected a frequency from " + wholeText(kLeastEarthFrequencyHz) + " to " +
                         wholeText(kMostEarthFrequencyHz) + " Hz, the range of the earth-return form");
  }
}

}  // namespace

SectionValue::SectionValue(std::vector<Conductor> conductors, std::vector<ConductorSource> sources, double radiusM,
                           EarthReturn earth)
    : conductors_(std::move(conductors)), sources_(std::move(sources)), radiusM_(radiusM), earth_(earth) {
  sources_.resize(conductors_.size());
  if (!(radiusM >= 0) || radiusM > 1e300) {
    throw SectionRefused("radius: must be a finite length not below 0");
  }
  checkEarth(earth);
  // The profile never prepares an empty set, and names no conductor for it.
  if (conductors_.empty()) {
    throw SectionRefused("refused conductors: " + describeSectionProblem({}, [](std::size_t) { return ""; }));
  }
  try {
    profile::RunConductors run = runConductors(conductors_, sources_);
    profile::induceCurrents(run, earth);
    for (std::size_t i = 0; i < conductors_.size(); ++i) {
      conductors_[i].amps = run.set[i].amps;
      conductors_[i].phaseDeg = run.set[i].phaseDeg;
    }
    prepared_ = std::make_shared<const PreparedSection>(profile::preparedSection(run, radiusM));
    inducedVoltsPerKm_ = profile::inducedVoltagesPerKm(run, earth);
  } catch (const quorvel::ProfileError& refused) {
    throw SectionRefused(refused.what());
  }
}

SectionValue SectionValue::operator+(const SectionValue& other) const {
  std::vector<Conductor> conductors = conductors_;
  conductors.insert(conductors.end(), other.conductors_.begin(), other.conductors_.end());
  std::vector<ConductorSource> sources = sources_;
  sources.insert(sources.end(), other.sources_.begin(), other.sources_.end());
  const bool ours = anyInduced(conductors_);
  const bool theirs = anyInduced(other.conductors_);
  if (ours && theirs &&
      (earth_.resistivityOhmM != other.earth_.resistivityOhmM || earth_.frequencyHz != other.earth_.frequencyHz)) {
    throw SectionRefused("sections whose grounded wires are over different earths cannot be added");
  }
  return {std::move(conductors), std::move(sources), radiusM_, !ours && theirs ? other.earth_ : earth_};
}

double defaultRadiusM() { return static_cast<double>(profile::SolverSettings{}.radiusM); }

SectionRead readSectionFile(const std::string& path, double radiusM, EarthReturn earth) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw SectionRefused(cannotOpen(path));
  }
  // Read row by row: a file with too many rows is refused where they pass
  // the bound, having held only the conductors before it.
  section::SectionFile file;
  try {
    file = section::readSection(in, path);
  } catch (const section::SectionError& refused) {
    if (!in.bad()) {
      throw SectionRefused(refused.what());
    }
  }
  if (in.bad()) {
    throw SectionRefused(path + ": cannot be read");
  }
  std::vector<ConductorSource> sources;
  for (std::size_t i = 0; i < file.conductors.size(); ++i) {
    const Conductor& c = file.conductors[i];
    sources.push_back(
        {c.name.empty() ? "" : section::conductorPhrase(c, ""), path + ":" + std::to_string(file.lines[i])});
  }
  return {SectionValue(std::move(file.conductors), std::move(sources), radiusM, earth), std::move(file.warnings)};
}

SectionValue poleSection(const std::string* path, double radiusM) {
  LineModel model;
  model.loadDefaults();
  ConductorTable table = model.table;
  ElectricTable electric = defaultElectricTable();
  if (path != nullptr) {
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
      throw SectionRefused(cannotOpen(*path));
    }
    PoleFileLines lines;
    try {
      lines = readPoleFile(in, *path, table, electric);
    } catch (const PoleError& refused) {
      throw SectionRefused(refused.what());
    }
    if (in.bad()) {
      throw SectionRefused(*path + ": cannot be read");
    }
    if (const auto refusal = phaseRefusal(table, lines)) {
      throw SectionRefused("refused table: " + *refusal);
    }
  }
  const profile::RunConductors run = profile::poleRunConductors(table, electric);
  std::vector<ConductorSource> sources;
  for (const std::string& phrase : run.phrases) {
    sources.push_back({phrase, ""});
  }
  return {run.set, std::move(sources), radiusM};
}

LineConstants lineConstantsOf(const SectionValue& section, const EarthReturn& earth) {
  checkEarth(earth);
  try {
    return profile::runLineConstants(runConductors(section.conductors(), section.sources()), earth);
  } catch (const quorvel::ProfileError& refused) {
    throw SectionRefused(refused.what());
  }
}

}  // namespace quorvel::python
