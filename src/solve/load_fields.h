#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/induced_currents.h"
#include "engine/prepared_section.h"
#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "engine/time_statistics.h"
#include "limits/limits.h"
#include "points/point_source.h"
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
// point: a cross-section's, or that of lines in three dimensions (a
// PreparedSpace of the part's conductors that carry a current, or a
// PreparedSpaceElectric of all of them at the part's voltages, the z
// component summed beside x and y). Each electric part of lines in three
// dimensions is a charge solve of its own.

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
  std::vector<double> xRe, xIm, yRe, yIm, zRe, zIm;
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
  // The same near lines in three dimensions: `paths` are the conductors of
  // `conductors.set` along their paths, in its order.
  LoadFields(const RunConductors& conductors, std::span<const SpaceConductor> paths, const section::LoadSeries& series,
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
  // The same at a point in three dimensions.
  bool statisticsAt(const SpacePoint& point, bool withElectric, LoadScratch& scratch, PointStatistics& out) const;

  // The checked quantity of the magnetic field at every step, in time
  // order, into `values` (its size the steps'); false where there is none.
  bool magneticSteps(double xM, double yM, LoadScratch& scratch, std::span<double> values) const;
  // The same at an asked point, in plan and height near lines in three
  // dimensions, else in the cross-section.
  bool magneticSteps(const AskedPoint& point, LoadScratch& scratch, std::span<double> values) const;

  // Whether the parts are of lines in three dimensions.
  [[nodiscard]] bool space() const { return space_; }

 private:
  // A part: its conductors prepared, and what its phasors are multiplied
  // by at each step (none for the fixed part, which is taken once).
  // A magnetic part of lines in three dimensions keeps no set when none of
  // its conductors carries a current: its field is 0.
  struct Part {
    std::optional<PreparedSection> section;
    std::optional<PreparedSpace> space;
    std::vector<double> factorRe;  // empty for the fixed part
    std::vector<double> factorIm;
    std::optional<PreparedSpaceElectric> spaceElectric;
  };

  // The series' times and the parts' factors, for either constructor.
  LoadFields(const section::LoadSeries& series, LimitOn limitOn, AboveLevels levels);

  // The phasors of a field's parts summed at every step into the scratch.
  [[nodiscard]] bool sumSteps(const std::vector<Part>& parts, double xM, double yM, bool electric,
                              LoadScratch& scratch) const;
  [[nodiscard]] bool sumSpaceSteps(const SpacePoint& point, LoadScratch& scratch) const;
  [[nodiscard]] bool sumSpaceElectricSteps(const SpacePoint& point, LoadScratch& scratch) const;
  // One part's phasors added to the scratch's sums at every step.
  void addPart(const Part& part, std::complex<double> x, std::complex<double> y, std::complex<double> z,
               LoadScratch& scratch) const;
  // Each step's checked quantity from the scratch's sums.
  void checkedValues(LoadScratch& scratch) const;
  // The statistics of the scratch's steps into `slots`.
  void fillStatistics(std::span<const double> levels, LoadScratch& scratch,
                      std::array<double, kStatisticSlots>& slots) const;

  std::vector<Part> magneticParts_;
  std::vector<Part> electricParts_;
  std::vector<double> weights_;
  std::vector<double> hours_;
  bool dates_ = false;
  bool space_ = false;
  std::string file_;
  LimitOn limitOn_ = LimitOn::Resultant;
  AboveLevels levels_;
};

// The load file read from `in` (named `file` in messages) for the run's
// conductors, its columns naming their circuits and conductors, and its
// parts prepared. Throws ProfileError "FILE:LINE: ..." for a bad file.
[[nodiscard]] LoadFields readLoadFields(std::istream& in, const std::string& file, const RunConductors& conductors,
                                        const EarthReturn& earth, double radiusM, LimitOn limitOn, AboveLevels levels);

// The load file for lines in three dimensions (`paths` as the
// constructor takes them).
[[nodiscard]] LoadFields readSpaceLoadFields(std::istream& in, const std::string& file, const RunConductors& conductors,
                                             std::span<const SpaceConductor> paths, double radiusM, LimitOn limitOn,
                                             AboveLevels levels);

// The same from a series given as arrays (Python's): `columns` named as a
// file's header names them, `hours` their times. Throws ProfileError.
[[nodiscard]] LoadFields loadFieldsOf(std::vector<double> hours,
                                      const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                                      const RunConductors& conductors, const EarthReturn& earth, double radiusM,
                                      LimitOn limitOn, AboveLevels levels);

// The same near lines in three dimensions.
[[nodiscard]] LoadFields spaceLoadFieldsOf(std::vector<double> hours,
                                           const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                                           const RunConductors& conductors, std::span<const SpaceConductor> paths,
                                           double radiusM, LimitOn limitOn, AboveLevels levels);

}  // namespace quorvel::profile
