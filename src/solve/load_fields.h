#pragma once

#include <complex>
#include <cstddef>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "engine/induced_currents.h"
#include "engine/prepared_section.h"
#include "engine/time_statistics.h"
#include "limits/limits.h"
#include "section/load_file.h"
#include "solve/point_quantities.h"
#include "solve/run_conductors.h"

// The fields of a run over the steps of a load file, by linearity.
//
// Both fields are linear in the sources: the magnetic field in the
// currents (the grounded wires' induced currents too, which are linear in
// the others'), the electric field in the voltages. So the conductors are
// split into parts, each prepared once as a section: a part per column of
// currents of the load file (its conductors at 1 A, with the currents they
// induce in the grounded wires), one of the conductors the file leaves at
// their section's currents, and likewise for the voltages. At a point
// each part's phasors are worked out once; a step's field is then their
// sum, each times its column's value at that step (a current and its
// angle, a voltage), and the step's checked quantity follows from it.
// Memory is that of one point's steps, whatever the number of points.
//
// A part is anything that gives the field phasors of its conductors at a
// point; here a cross-section's.

namespace quorvel::profile {

// The levels of --above of each field, in its unit (mG, kV/m), with their
// texts for the columns.
struct AboveLevels {
  std::vector<double> magnetic;
  std::vector<std::string> magneticTexts;
  std::vector<double> electric;
  std::vector<std::string> electricTexts;
};

// What a worker thread keeps between the points it solves: the steps'
// phasors and values, allocated once.
struct LoadScratch {
  std::vector<double> xRe, xIm, yRe, yIm;
  std::vector<WeightedValue> steps;
  TimeStatistics statistics;
};

class LoadFields {
 public:
  // The parts of the run's conductors for the series (whose columns name
  // them). Throws ProfileError "FILE:LINE: ..." for a column that cannot
  // drive its conductors (an induced wire's current, an angle without its
  // current, a voltage in a run without any).
  LoadFields(const RunConductors& conductors, const section::LoadSeries& series, const EarthReturn& earth,
             double radiusM, LimitOn limitOn, AboveLevels levels);

  [[nodiscard]] std::size_t steps() const { return weights_.size(); }
  [[nodiscard]] bool electric() const { return !electricParts_.empty(); }
  [[nodiscard]] bool dates() const { return dates_; }
  [[nodiscard]] const std::string& file() const { return file_; }
  [[nodiscard]] const AboveLevels& levels() const { return levels_; }
  [[nodiscard]] std::span<const double> hours() const { return hours_; }
  [[nodiscard]] std::span<const double> weights() const { return weights_; }

  // The statistics of the fields at (xM, yM) into `out` (the electric
  // field's when `withElectric`); false where a part has no field there.
  bool statisticsAt(double xM, double yM, bool withElectric, LoadScratch& scratch, PointStatistics& out) const;

  // The checked quantity of the magnetic field at every step, in time
  // order, into `values` (its size the steps'); false where there is none.
  bool magneticSteps(double xM, double yM, LoadScratch& scratch, std::span<double> values) const;

 private:
  // A part: its conductors prepared, and what its phasors are multiplied
  // by at each step (none for the fixed part, which is taken once).
  struct Part {
    PreparedSection section;
    std::vector<double> factorRe;  // empty for the fixed part
    std::vector<double> factorIm;
  };

  // The phasors of a field's parts summed at every step into the scratch.
  [[nodiscard]] bool sumSteps(const std::vector<Part>& parts, double xM, double yM, bool electric,
                              LoadScratch& scratch) const;

  std::vector<Part> magneticParts_;
  std::vector<Part> electricParts_;
  std::vector<double> weights_;
  std::vector<double> hours_;
  bool dates_ = false;
  std::string file_;
  LimitOn limitOn_ = LimitOn::Resultant;
  AboveLevels levels_;
};

// The load file read from `in` (named `file` in messages) for the run's
// conductors, its columns naming their circuits and conductors, and its
// parts prepared. Throws ProfileError "FILE:LINE: ..." for a bad file.
[[nodiscard]] LoadFields readLoadFields(std::istream& in, const std::string& file, const RunConductors& conductors,
                                        const EarthReturn& earth, double radiusM, LimitOn limitOn, AboveLevels levels);

// The same from a series given as arrays (Python's): `columns` named as a
// file's header names them, `hours` their times. Throws ProfileError.
[[nodiscard]] LoadFields loadFieldsOf(std::vector<double> hours,
                                      const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                                      const RunConductors& conductors, const EarthReturn& earth, double radiusM,
                                      LimitOn limitOn, AboveLevels levels);

}  // namespace quorvel::profile
