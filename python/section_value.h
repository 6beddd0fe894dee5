#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/conductor.h"
#include "engine/induced_currents.h"
#include "engine/line_constants.h"
#include "engine/prepared_section.h"
#include "section/section_columns.h"

// A section as the Python module holds it: its conductors with the phrases
// and origins the profile's messages use, the earth its grounded wires'
// currents are induced through, and the prepared section, made when the
// section is, so that a refused set is refused at once. Copies share the
// prepared section, which is immutable.

namespace quorvel::python {

// A refused section, pole or file, with the message the profile prints.
class SectionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What each conductor is called in messages and where it came from. An
// empty phrase is a conductor without a name, called by its number in the
// set; an empty origin one not from a file.
struct ConductorSource {
  std::string phrase;
  std::string origin;
};

class SectionValue {
 public:
  // Checks and prepares the conductors, with `radiusM` the radius of one
  // without a diameter; the currents of continuously grounded wires are
  // solved from the others' through `earth`, as the profile solves them.
  // Throws SectionRefused.
  SectionValue(std::vector<Conductor> conductors, std::vector<ConductorSource> sources, double radiusM,
               EarthReturn earth = {});

  [[nodiscard]] const std::vector<Conductor>& conductors() const { return conductors_; }
  [[nodiscard]] const std::vector<ConductorSource>& sources() const { return sources_; }
  [[nodiscard]] double radiusM() const { return radiusM_; }
  [[nodiscard]] const EarthReturn& earth() const { return earth_; }
  [[nodiscard]] const PreparedSection& prepared() const { return *prepared_; }
  [[nodiscard]] std::size_t size() const { return conductors_.size(); }
  // The voltage induced along each conductor that carries no current (an
  // open one, a sheath not bonded at both ends), V/km; none for the others.
  [[nodiscard]] const std::vector<std::optional<std::complex<double>>>& inducedVoltsPerKm() const {
    return inducedVoltsPerKm_;
  }

  // The conductors of both, this one's first, with this one's radius, the
  // grounded wires' currents solved again from all the others'; the earth
  // is that of the one with grounded wires. Throws SectionRefused when both
  // have them over different earths.
  [[nodiscard]] SectionValue operator+(const SectionValue& other) const;

 private:
  std::vector<Conductor> conductors_;
  std::vector<ConductorSource> sources_;
  double radiusM_;
  EarthReturn earth_;
  std::shared_ptr<const PreparedSection> prepared_;
  std::vector<std::optional<std::complex<double>>> inducedVoltsPerKm_;
};

// The line constants of a section's conductors at `earth` (ohm/km and
// S/km), refused as quorvel-profile --line-constants refuses them. Throws
// SectionRefused.
[[nodiscard]] LineConstants lineConstantsOf(const SectionValue& section, const EarthReturn& earth);

// The values given for one column of the section file's table, one a
// conductor: texts for a text column, numbers for the others (a length in
// meters, a resistance in ohm/km, yes as 1); both empty when not given.
struct GivenColumn {
  std::vector<std::string> texts;
  std::vector<double> numbers;
};

// The `count` conductors of the columns given (one each, in the table's
// order), each value through the checks a file's cell keeps: a value equal
// to the column's default is a blank cell, and one not finite is left for
// the set's own check. A NaN current or phase of a grounded wire with a
// resistance is a blank cell too: its current is induced, as a file's is;
// so is one of a conductor that carries no current (open, or a sheath not
// bonded both-ends).
// Throws SectionRefused: "KEYWORD of conductor N: ...".
[[nodiscard]] std::vector<Conductor> conductorsOfColumns(
    std::span<const GivenColumn, section::kSectionColumnCount> columns, std::size_t count);

// The radius of a conductor without a diameter that the profile takes
// unless told otherwise.
[[nodiscard]] double defaultRadiusM();

// A section file as read: its conductors, and what the program would warn
// of on standard error ("PATH:LINE: ..."), kept but likely a slip.
struct SectionRead {
  SectionValue section;
  std::vector<std::string> warnings;
};

// The section file at `path`, its conductors named as the profile names
// them. Throws SectionRefused: "PATH: cannot be opened: REASON" or the
// file's "PATH:LINE: ...".
[[nodiscard]] SectionRead readSectionFile(const std::string& path, double radiusM, EarthReturn earth = {});

// The eleven slots of the default pole, or of the pole file at `path` read
// onto it, named "pole-1" to "pole-11". Throws SectionRefused.
[[nodiscard]] SectionValue poleSection(const std::string* path, double radiusM);

}  // namespace quorvel::python
